/*
 * Places new units on a circle around a parent unit and hands the parent's road, or its effect
 * parameters, on to them. Parameters are gathered by setParam, execute resolves the target, and
 * createUnits does the work and returns the units so that a derived event can steer them further.
 */
#include "battle/events/EventCreateUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/core/split.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitType.h"

void EventCreateUnit::setParam(const std::string& name, const std::string& value) {
    if (name == "units") {
        // The earlier names go first, so a second "units" replaces the list.
        units_.clear();
        split(units_, Macros::parse(value), ',');
    } else if (name == "radius") {
        radius_ = strToFloat(value);
    } else if (name == "unittype") {
        unitType_ = strToUnitType(value);
    } else if (name == "lifetime") {
        lifetime_ = strToFloat(value);
    } else if (name == "copyeffects") {
        copyEffects_ = strToBool(value);
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventCreateUnit::getParam(const std::string& name) const {
    if (name == "radius") return toStr(radius_);
    if (name == "lifetime") return toStr(lifetime_);
    return {};
}

void EventCreateUnit::execute(NodeExt* owner) {
    if (auto* unit = dynamic_cast<Unit*>(getTarget(owner))) createUnits(unit);
}

std::vector<IntrusivePtr<Unit>> EventCreateUnit::createUnits(Unit* unit) {
    std::vector<IntrusivePtr<Unit>> created;
    GameBoard* board = unit ? unit->getGameBoard() : nullptr;
    int n = int(units_.size());
    // An empty list would divide by zero below.
    if (!board || n == 0) return created;
    // The route below is a reference into this unit's mover, so the unit must outlive the loop.
    IntrusivePtr<Unit> hold(unit);
    int step = 360 / n;
    double u = double(lrand48()) / 2147483648.0;
    // The random turn lies within one step either way: for 4 units the step is 90, and u = 0.75
    // gives a start of 45, hence angles of 45, 135, 225 and 315 degrees.
    float start = float((2 * u - 1) * step);
    const RoutePoints& route = unit->getMover().getRoute();
    unsigned segment = unit->getMover().getRouteCurrentSegment();
    for (int i = 0; i < n; ++i) {
        float radians = (start + 360.f * float(i) / float(n)) * float(M_PI) / 180.f;
        engine::Vec2 at =
            unit->getPosition() + engine::Vec2(radius_ * std::cos(radians), radius_ * std::sin(radians));
        Unit* made = nullptr;
        if (unitType_ == UnitType::creep) {
            // The rest of the parent's road from the waypoint it was heading for, from the child's
            // own place.
            RoutePoints rest{at};
            // Point 0 is left out even for segment 0, because the child's own place takes its
            // part. With five points and segment 2, the child gets its place and then points 2, 3
            // and 4.
            for (std::size_t p = std::max<std::size_t>(segment, 1); p < route.size(); ++p)
                rest.push_back(route[p]);
            made = board->createCreep(units_[std::size_t(i)], rest, at);
            if (made) {
                made->setPosition(at);
                // The child takes over the parent's cost, rate and route identity, which
                // createCreep is not given.
                made->setCost(unit->getCost());
                made->setRate(unit->getRate());
                made->setRouteIndex(unit->getRouteIndex());
                made->setRouteSubType(unit->getRouteSubType());
            }
        } else if (unitType_ == UnitType::desant || unitType_ == UnitType::unstoppable) {
            made = board->createActiveSkillUnit(units_[std::size_t(i)], at, 999, 1);
        }
        // A unit type without a branch above, or a failed creation, leaves null here, so the
        // result can be shorter than the list of names.
        if (!made) continue;
        // Only parameters are copied; effects running on the parent do not pass to the child.
        if (copyEffects_) made->getEffect().copyFrom(unit->getEffect());
        created.emplace_back(made);
    }
    return created;
}
