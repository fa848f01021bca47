/*
 * Lets the base class create the units, then turns the road nearest to each one round and sets the
 * unit moving along it.
 */
#include "battle/events/EventCreateUnitReverseRoute.h"

#include <algorithm>

#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"

void EventCreateUnitReverseRoute::setParam(const std::string& name, const std::string& value) {
    if (name == "runfullroute")
        runFullRoute_ = strToBool(value);
    else
        EventCreateUnit::setParam(name, value);
}

void EventCreateUnitReverseRoute::execute(NodeExt* owner) {
    auto* unit = dynamic_cast<Unit*>(getTarget(owner));
    if (!unit || !unit->getGameBoard()) return;
    GameBoard* board = unit->getGameBoard();
    for (const IntrusivePtr<Unit>& made : createUnits(unit)) {
        // Set anew for each unit, so each search starts with the full reach.
        float distance = kRoadReach;
        RoutePoints lane = board->getRoute(made->getPosition(), distance).main;
        // With no road in reach, the unit stays as createUnits left it.
        if (lane.empty()) continue;
        std::reverse(lane.begin(), lane.end());
        // After the reversal the front is the road's former last point.
        if (runFullRoute_) made->setPosition(lane.front());
        made->moveByRoute(lane);
    }
}
