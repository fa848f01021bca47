/*
 * Finds the board from the node that owns the event and asks it to move a named hero to a point.
 */
#include "battle/events/EventHeroMoveTo.h"

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/events/BoardOfNode.h"
#include "framework/core/NodeExt.h"

void EventHeroMoveTo::setParam(const std::string& name, const std::string& value) {
    // "target" names the hero here and does not reach the base class, so execute starts from the
    // owner and not from getTarget. Macros are expanded now, not when the event runs.
    if (name == "hero" || name == "target")
        hero_ = Macros::parse(value);
    else if (name == "to")
        to_ = strToPoint(Macros::parse(value));
    else
        EventBase::setParam(name, value);
}

std::string EventHeroMoveTo::getParam(const std::string& name) const {
    if (name == "hero") return hero_;
    if (name == "to") return pointToStr(to_);
    return {};
}

void EventHeroMoveTo::execute(NodeExt* owner) {
    GameBoard* board = owner ? boardOfNode(owner->as_node_pointer()) : nullptr;
    if (!board) return;
    board->moveHero(board->getHero(hero_), to_);
}
