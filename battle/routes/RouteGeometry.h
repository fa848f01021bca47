#pragma once

#include <vector>

#include "battle/routes/TripleRoute.h"
#include "engine/core/Geometry.h"

// The shortest distance from point to the segments of the route's main lane (2e36 when the lane
// has no segment) goes to distance when given; true when it is below maxDistance.
bool checkPointOnRoute(const engine::Vec2& point, const TripleRoute& route, float maxDistance,
                       float* distance = nullptr);
// The first route of the layer (every route for "any") that passes the test above.
bool checkPointOnRoute(const std::vector<TripleRoute>& routes, const engine::Vec2& point, float maxDistance,
                       unsigned layer, float* distance = nullptr);
// A point on the circle of radius r around centre, at a random angle (lrand48).
engine::Vec2 getRandPointInPlace(const engine::Vec2& centre, float r);
// Degrees, 0 to the right, growing clockwise on screen: −atan2(y, x), in −180..180.
float getDirectionByVector(const engine::Vec2& vector);
