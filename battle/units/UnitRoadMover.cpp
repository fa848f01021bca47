/*
 * Adds one property, the available distance, to the plain unit and starts the unit along a given
 * route. Both setProperty forms, by id and by name, store the same field and pass everything else
 * to Unit.
 */
#include "battle/units/UnitRoadMover.h"

#include "app/core/conversions.h"
#include "framework/core/xmlLoader.h"

namespace {

constexpr const char* kAvailableDistance = "available_distance";
constexpr int kRoadMoverKey = 1310;

}  // namespace

void UnitRoadMover::bookProperties() {
    xmlLoader::bookProperty(kAvailableDistance, kRoadMoverKey);
}

bool UnitRoadMover::setProperty(int id, const std::string& value) {
    if (id != kRoadMoverKey) return Unit::setProperty(id, value);
    availableDistance_ = strToFloat(value);
    return true;
}

bool UnitRoadMover::setProperty(const std::string& name, const std::string& value) {
    if (name != kAvailableDistance) return Unit::setProperty(name, value);
    availableDistance_ = strToFloat(value);
    return true;
}

void UnitRoadMover::moveByRoute(const RoutePoints& points) {
    if (points.empty()) return;
    // The first point is read only after the empty check, and the route is in place before move()
    // starts the unit.
    setPosition(points.front());
    getMover().setRoute(points);
    move();
}
