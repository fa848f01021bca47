/*
 * Small value types for 2D layout and movement, passed by copy and free of shared state. A
 * rectangle stores an origin and a size; its edges are computed from these on each call, and the
 * point tests, overlap test and union all work on the edges. Equality is exact on every float, so
 * results of arithmetic are better compared with fuzzyEquals().
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// A point or a vector in design units; y grows upward.
struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Needs no square root, which is enough for comparing lengths: test against the square of the
    // limit, 25 for a limit of 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float distanceSquared(Vec2 o) const { return (*this - o).lengthSquared(); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` points counterclockwise from this vector, negative when clockwise, zero
    // when parallel: (1, 0) with (0, 1) gives 1.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    // The zero vector stays zero.
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Each axis is checked by itself, so the tolerance is a square: with epsilon 1, (0, 0) and (1,
    // 1) match although they are 1.41 apart.
    bool fuzzyEquals(Vec2 o, float epsilon) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
    // Both sides must be zero; a size of 0 by 5 is not.
    constexpr bool isZero() const { return width == 0 && height == 0; }
};

// The edge tests expect sizes that are not negative: a width of -2 puts maxX() below minX(), and
// containsPoint() is then false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float minX() const { return origin.x; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midY() const { return origin.y + size.height / 2; }

    // Edges included.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Edges excluded.
    constexpr bool containsPointStrictly(Vec2 p) const {
        return p.x > minX() && p.x < maxX() && p.y > minY() && p.y < maxY();
    }
    // True unless a gap separates the two on some axis. Touching counts: spans 0 to 10 and 10 to
    // 20 meet at 10.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    // An empty rectangle still counts as a place: joining a default one with (5, 5, 2, 2) gives
    // (0, 0, 7, 7).
    Rect unionWith(const Rect& o) const {
        float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// End point and two control points of a cubic Bezier move, relative to the start for "by" moves.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

}  // namespace engine
