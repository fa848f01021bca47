/*
 * Turns segments, dots, circles and polygons into one flat list of coloured triangles in node
 * space, and submits that list when the node is drawn. The shape methods build on triangle() and
 * fan(), which append without touching the revision; the callers raise it once the shape is
 * complete. Tint, opacity and the world transform are applied to a copy in draw(), so they can
 * change without rebuilding the shapes.
 */
#include "engine/scene/DrawNode.h"

#include "engine/render/Renderer.h"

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
    auto node = makeRef<DrawNode>();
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
    // Each triangle starts from the rim point the last one ended on, so neighbours share an exact
    // edge and leave no crack.
    Vec2 previous = at(0);
    for (unsigned i = 1; i <= segments; ++i) {
        Vec2 next = at(i);
        triangle(centre, previous, next, color);
        previous = next;
    }
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color) {
    Vec2 along = (to - from).normalized();
    // Without a direction there is no side to offset, so the segment becomes a dot. drawDot()
    // raises the revision itself, hence the early return.
    if (along == Vec2{}) {
        drawDot(from, radius, color);
        return;
    }
    Vec2 side = Vec2{-along.y, along.x} * radius;
    triangle(from + side, from - side, to - side, color);
    triangle(from + side, to - side, to + side, color);
    float heading = std::atan2(along.y, along.x);
    // Each cap is a half circle facing away from the segment. With heading 0, this one sweeps from
    // -90 to 90 degrees, and the one at `from` covers 90 to 270.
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
    // Fewer than three sides would enclose no area.
    fan(centre, radius, std::max(3u, segments), 0, 2 * kPi, {scaleX, scaleY}, angle * kPi / 180, color);
    ++revision_;
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    if (points.size() < 3) return;
    // Fans out from the first point: five points give three triangles, for i = 1, 2 and 3.
    if (fill.a > 0)
        for (std::size_t i = 1; i + 1 < points.size(); ++i)
            triangle(points[0], points[i], points[i + 1], fill);
    if (borderWidth > 0 && borderColor.a > 0) {
        float half = borderWidth / 2;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The modulo joins the last point back to the first, closing the outline.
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

void DrawNode::draw(Renderer& renderer, const AffineTransform& world) {
    if (triangles_.empty()) return;
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;
    // Clamping comes before the conversion so values outside 0 to 1 cannot wrap around in a byte;
    // 0.5 becomes 128.
    auto channel = [](float value) { return std::uint8_t(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f); };
    static thread_local std::vector<engine::Vertex> vertices;
    static thread_local std::vector<std::uint16_t> indices;
    // A triangle list longer than one draw call's 16-bit indices goes in whole-triangle chunks.
    constexpr std::size_t kChunk = 65535 - 65535 % 3;
    const Material material{nullptr, blend_, getShaderProgram()};
    // A chunk holds 65535 vertices, so 70002 of them go out as 65535 and then 4467, both divisible
    // by three.
    for (std::size_t first = 0; first < triangles_.size(); first += kChunk) {
        std::size_t count = std::min(kChunk, triangles_.size() - first);
        vertices.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Vertex& source = triangles_[first + i];
            const Color4B color{channel(source.color.r * tint.r / 255.f),
                                channel(source.color.g * tint.g / 255.f),
                                channel(source.color.b * tint.b / 255.f), channel(source.color.a * opacity)};
            vertices[i] = {world.apply(source.position), 0, 0, color};
        }
        // Every index equals its own position, so the list only ever grows and its front part
        // serves any shorter chunk.
        for (std::size_t i = indices.size(); i < count; ++i) indices.push_back(std::uint16_t(i));
        renderer.drawTriangles(vertices.data(), count, indices.data(), count, material, getGlobalZOrder());
    }
}

}  // namespace engine
