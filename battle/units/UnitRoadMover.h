#pragma once

#include "battle/units/Unit.h"

// A unit the player sends along a route drawn with the finger; the battle layer stops the drawing
// once the route is longer than the unit's available distance.
class UnitRoadMover : public Unit {
public:
    static void bookProperties();

    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    // From the first point, along every point, moving at once; an empty route changes nothing.
    void moveByRoute(const RoutePoints& points) override;

    float getAvailableDistance() const { return availableDistance_; }
    void setAvailableDistance(float distance) { availableDistance_ = distance; }

private:
    float availableDistance_ = 0;
};
