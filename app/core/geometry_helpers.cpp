/*
 * Plane geometry on plain vectors: signed angles, distances to lines and segments, and points on
 * circles. The two segment functions share footParameter, which gives the foot as a + (b - a) * t,
 * and both accept only t from 0 to 1.
 */
#include "app/core/geometry_helpers.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// The parameter of p's foot on the line through a and b; 0 for a degenerate segment.
float footParameter(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
    engine::Vec2 ab = b - a;
    float lengthSquared = ab.lengthSquared();
    // For a = (0, 0), b = (10, 0) and p = (4, 3) this is 40 / 100 = 0.4, so the foot is (4, 0).
    return lengthSquared > 0 ? ab.dot(p - a) / lengthSquared : 0.f;
}

}  // namespace

float getAngle(engine::Vec2 a, engine::Vec2 b) {
    // Cross and dot products give atan2 the full range of -180 to 180 without normalising; the
    // negative pi makes clockwise positive, so (1, 0) to (0, 1) is -90.
    return float(std::atan2(a.x * b.y - b.x * a.y, a.x * b.x + a.y * b.y) * 180.0 / -std::numbers::pi);
}

float getDirectionByVector(engine::Vec2 v) {
    return getAngle({1, 0}, v);
}

float getDistance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    float length = (b - a).length();
    if (length == 0) return (p - a).length();
    // The cross product is the area of a parallelogram on the base a-b; divided by the base it
    // leaves the height.
    return std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / length;
}

engine::Vec2 nearestPointOnLineSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
    float t = footParameter(a, b, p);
    if (t < 0 || t > 1) return {};
    return a + (b - a) * t;
}

float distanse_pointToLineSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
    float t = footParameter(a, b, p);
    if (t < 0 || t > 1) return 1e37f;
    return (p - (a + (b - a) * t)).length();
}

engine::Vec2 getRandPointInPlace(engine::Vec2 center, float r) {
    double angle = 2 * std::numbers::pi * (lrand48() / 2147483648.0);
    return center + engine::Vec2(float(r * std::cos(angle)), float(r * std::sin(angle)));
}

void computePointsByRadius(std::vector<engine::Vec2>& points, float r, int count, float startDegrees) {
    points.clear();
    // Must come before the cast: a negative count would become a huge size.
    if (count <= 0) return;
    points.resize(std::size_t(count));
    double start = startDegrees * std::numbers::pi / 180;
    for (int i = 0; i < count; ++i) {
        double angle = start + 2 * std::numbers::pi * i / count;
        points[std::size_t(i)] = {float(r * std::cos(angle)), float(r * std::sin(angle))};
    }
}
