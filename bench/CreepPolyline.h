#pragma once

#include <cmath>

#include "battle/routes/TripleRoute.h"

// Creep i walks back and forth across a map of the given width on its own rows: long enough
// never to arrive.
inline RoutePoints creepPolyline(int i, float width) {
    RoutePoints points;
    float y = 40 + float((i * 37) % 680);
    float x = float((i * 131) % int(width));
    points.push_back({x, y});
    for (int leg = 0; leg < 60; ++leg) {
        x = leg % 2 == 0 ? width - 20 : 20;
        y = 40 + std::fmod(y + 23, 680);
        points.push_back({x, y});
    }
    return points;
}
