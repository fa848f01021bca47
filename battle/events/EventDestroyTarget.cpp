/*
 * Sets the health of nearby units with allowed names to 0 until a count is used up, paying and
 * marking for each one. The names, limits and action come from setParam; execute asks the board
 * for the units in the radius and filters them.
 */
#include "battle/events/EventDestroyTarget.h"

#include "app/core/conversions.h"
#include "app/core/split.h"
#include "battle/board/GameBoard.h"
#include "battle/events/EventMarks.h"
#include "battle/units/Unit.h"

void EventDestroyTarget::setParam(const std::string& name, const std::string& value) {
    if (name == "allowunits") {
        allowUnits_.clear();
        split(allowUnits_, value, ',');
    } else if (name == "action") {
        action_ = actionOf(value);
    } else if (name == "count") {
        count_ = strToInt(value);
    } else if (name == "gears") {
        gears_ = strToInt(value);
    } else if (name == "radius") {
        radius_ = strToFloat(value);
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventDestroyTarget::getParam(const std::string& name) const {
    if (name == "count") return toStr(count_);
    if (name == "gears") return toStr(gears_);
    if (name == "radius") return toStr(radius_);
    return {};
}

void EventDestroyTarget::execute(NodeExt* owner) {
    auto* unit = dynamic_cast<Unit*>(getTarget(owner));
    GameBoard* board = unit ? unit->getGameBoard() : nullptr;
    if (!board) return;
    IntrusivePtr<Unit> hold(unit);
    GameBoard::Units around;
    board->getTargetsByRadius(around, unit->getPosition(), radius_);
    int left = count_;
    for (const IntrusivePtr<Unit>& victim : around) {
        // A count of 0, which is also the default, destroys nothing.
        if (left <= 0) break;
        // Units of other names do not use up the count, and an empty list of names allows none.
        if (allowUnits_.count(victim->getName()) == 0) continue;
        --left;
        victim->setCurrentHealth(0);
        placeMark(board, action_.get(), victim->getPosition(), 0);
        // Paid per victim: three victims at 5 gears add 15.
        if (gears_ > 0) board->addLevelScore(gears_);
    }
}
