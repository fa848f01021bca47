/*
 * Measures how close a point lies to a route's main lane and provides two angle helpers. The list
 * form of checkPointOnRoute filters routes by layer and hands each remaining one to the
 * single-route form, which keeps the smallest of its segment distances.
 */
#include "battle/routes/RouteGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

float distanceToSegment(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float lengthSq = dx * dx + dy * dy;
    // The projection of p as a share of the segment, clamped below so that points past an end
    // measure to that end: from (0,0) to (10,0), p = (15,0) gives 1.5, then 1, and a distance of
    // 5. A segment of no length uses 0, which avoids dividing by zero.
    float t = lengthSq > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    float x = a.x + t * dx - p.x, y = a.y + t * dy - p.y;
    return std::sqrt(x * x + y * y);
}

}  // namespace

bool checkPointOnRoute(const engine::Vec2& point, const TripleRoute& route, float maxDistance,
                       float* distance) {
    float best = 2e36f;
    for (std::size_t i = 1; i < route.main.size(); ++i)
        best = std::min(best, distanceToSegment(point, route.main[i - 1], route.main[i]));
    if (distance) *distance = best;
    return best < maxDistance;
}

bool checkPointOnRoute(const std::vector<TripleRoute>& routes, const engine::Vec2& point, float maxDistance,
                       unsigned layer, float* distance) {
    for (const TripleRoute& route : routes) {
        if (layer != UnitLayer::any && route.type != layer) continue;
        // Each tested route overwrites distance, so on success it belongs to the first route that
        // passes, not necessarily the nearest; it stays untouched when no route matches the layer.
        if (checkPointOnRoute(point, route, maxDistance, distance)) return true;
    }
    return false;
}

engine::Vec2 getRandPointInPlace(const engine::Vec2& centre, float r) {
    // lrand48 yields 0 to 2^31 - 1, so the quotient stays below 1 and the angle below a full turn.
    double angle = double(lrand48()) / 2147483648.0 * 2 * M_PI;
    return {centre.x + r * float(std::cos(angle)), centre.y + r * float(std::sin(angle))};
}

float getDirectionByVector(const engine::Vec2& vector) {
    return -float(std::atan2(vector.y, vector.x) * 180.0 / M_PI);
}
