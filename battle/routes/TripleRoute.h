#pragma once

#include <vector>

#include "battle/units/UnitType.h"
#include "engine/core/Geometry.h"

using RoutePoints = std::vector<engine::Vec2>;

// A road of the map with three parallel lanes, walked by units of the layers in `type`.
struct TripleRoute {
    unsigned type = UnitLayer::earth;
    RoutePoints main;
    RoutePoints left;
    RoutePoints right;

    // Random is taken as the main lane here; the board draws the lane before asking.
    const RoutePoints& lane(RouteSubType subType) const {
        switch (subType) {
            case RouteSubType::left:
                return left;
            case RouteSubType::right:
                return right;
            default:
                return main;
        }
    }
};
