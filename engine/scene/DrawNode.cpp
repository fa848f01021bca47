#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/RefPtr.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr unsigned kCapSegments = 8;
constexpr unsigned kDotSegments = 16;

}  // namespace

DrawNode* DrawNode::create() {
    auto node = RefPtr<DrawNode>::adopt(new DrawNode);
    return node->init() ? autoreleased(std::move(node)) : nullptr;
}

void DrawNode::triangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color) {
    triangles_.push_back({a, color});
    triangles_.push_back({b, color});
    triangles_.push_back({c, color});
}

void DrawNode::fan(Vec2 centre, float radius, unsigned segments, float fromRadians, float spanRadians,
                   Vec2 scale, float turnRadians, const Color4F& color) {
    // Counter-clockwise angles; the clockwise turn of the shape is subtracted.
    auto at = [&](unsigned i) {
        float angle = fromRadians + spanRadians * float(i) / float(segments);
        Vec2 p{radius * std::cos(angle), radius * std::sin(angle)};
        float cs = std::cos(-turnRadians), sn = std::sin(-turnRadians);
        p = {p.x * cs - p.y * sn, p.x * sn + p.y * cs};
        return centre + Vec2{p.x * scale.x, p.y * scale.y};
    };
    Vec2 previous = at(0);
    for (unsigned i = 1; i <= segments; ++i) {
        Vec2 next = at(i);
        triangle(centre, previous, next, color);
        previous = next;
    }
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color) {
    Vec2 along = (to - from).normalized();
    if (along == Vec2{}) {
        drawDot(from, radius, color);
        return;
    }
    Vec2 side = Vec2{-along.y, along.x} * radius;
    triangle(from + side, from - side, to - side, color);
    triangle(from + side, to - side, to + side, color);
    float heading = std::atan2(along.y, along.x);
    fan(to, radius, kCapSegments, heading - kPi / 2, kPi, {1, 1}, 0, color);
    fan(from, radius, kCapSegments, heading + kPi / 2, kPi, {1, 1}, 0, color);
    ++revision_;
}

void DrawNode::drawDot(Vec2 centre, float radius, const Color4F& color) {
    fan(centre, radius, kDotSegments, 0, 2 * kPi, {1, 1}, 0, color);
    ++revision_;
}

void DrawNode::drawSolidCircle(Vec2 centre, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
    fan(centre, radius, std::max(3u, segments), 0, 2 * kPi, {scaleX, scaleY}, angle * kPi / 180, color);
    ++revision_;
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    if (points.size() < 3) return;
    if (fill.a > 0)
        for (std::size_t i = 1; i + 1 < points.size(); ++i)
            triangle(points[0], points[i], points[i + 1], fill);
    if (borderWidth > 0 && borderColor.a > 0) {
        float half = borderWidth / 2;
        for (std::size_t i = 0; i < points.size(); ++i) {
            Vec2 a = points[i], b = points[(i + 1) % points.size()];
            Vec2 along = (b - a).normalized();
            Vec2 side = Vec2{-along.y, along.x} * half;
            triangle(a + side, a - side, b - side, borderColor);
            triangle(a + side, b - side, b + side, borderColor);
            // Round joins, so thick outlines have no notches at the corners.
            fan(a, half, kCapSegments, 0, 2 * kPi, {1, 1}, 0, borderColor);
        }
    }
    ++revision_;
}

void DrawNode::clear() {
    triangles_.clear();
    ++revision_;
}

}  // namespace engine
