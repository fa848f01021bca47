/*
 * Passes a stored description to the battle layer as a shot effect whose source and target are the
 * same unit.
 */
#include "battle/events/EventCreateEffect.h"

#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "battle/units/Unit.h"

void EventCreateEffect::setParam(const std::string& name, const std::string& value) {
    if (name == "description")
        description_ = value;
    else
        EventBase::setParam(name, value);
}

std::string EventCreateEffect::getParam(const std::string& name) const {
    return name == "description" ? description_ : std::string();
}

void EventCreateEffect::execute(NodeExt* owner) {
    auto* unit = dynamic_cast<Unit*>(getTarget(owner));
    // Each link of the chain from unit to board to layer may be null, and then no effect is shown.
    GameBoard* board = unit ? unit->getGameBoard() : nullptr;
    IGameLayer* layer = board ? board->getGameLayer() : nullptr;
    if (layer) layer->createShootEffect(unit, unit, description_);
}
