/*
 * Finds the towers around a unit, puts a mark on each and, if asked to, changes how long they wait
 * between shots. The mark does not depend on the property, so an event with another property, or
 * none, still shows it.
 */
#include "battle/events/EventRateTowers.h"

#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/events/EventMarks.h"
#include "battle/units/Unit.h"

void EventRateTowers::setParam(const std::string& name, const std::string& value) {
    if (name == "property")
        property_ = value;
    else if (name == "rate")
        rate_ = strToFloat(value);
    else if (name == "radius")
        radius_ = strToFloat(value);
    else if (name == "action")
        action_ = actionOf(value);
    else if (name == "inverted")
        inverted_ = strToBool(value);
    else
        EventBase::setParam(name, value);
}

std::string EventRateTowers::getParam(const std::string& name) const {
    if (name == "property") return property_;
    if (name == "rate") return toStr(rate_);
    if (name == "radius") return toStr(radius_);
    return {};
}

void EventRateTowers::execute(NodeExt* owner) {
    auto* unit = dynamic_cast<Unit*>(getTarget(owner));
    GameBoard* board = unit ? unit->getGameBoard() : nullptr;
    if (!board) return;
    GameBoard::Units around;
    board->getTargetsByRadius(around, unit->getPosition(), radius_);
    // Dividing by a rate of 0 would make the delay infinite.
    bool rerate = property_ == "rate" && !(inverted_ && rate_ == 0);
    for (const IntrusivePtr<Unit>& tower : around) {
        // The unit itself is skipped, so a tower running this event does not alter its own delay.
        if (tower.get() == unit || tower->getType() != UnitType::tower) continue;
        // The high z-order puts the mark above objects of lower order on the same node.
        placeMark(board, action_.get(), tower->getPosition(), 9999);
        if (rerate) {
            float delay = tower->getReadyfireDelay();
            // A delay of 2 with a rate of 0.5 becomes 1, so the tower fires faster; inverted, it
            // becomes 4.
            tower->setFireDelay(inverted_ ? delay / rate_ : delay * rate_);
        }
    }
}
