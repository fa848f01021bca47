/*
 * Turns a percentage into a polygon inside the unit square and draws the matching cut-out of a
 * sprite. The polygon is not cached: each draw() asks getFillPolygon() for it, which builds a
 * bar's rectangle itself and passes radial shapes to radialPolygon(). draw() then maps the points
 * onto the sprite's quad and its texture coordinates and joins them as a triangle fan, so the
 * whole shape must be visible from its first point.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/render/Renderer.h"
#include "engine/resources/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto timer = makeRef<ProgressTimer>();
    return timer->initWithSprite(sprite) ? autoreleased(std::move(timer)) : nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is copied once; nothing in this class reads it again until the next setSprite().
    setContentSize(sprite ? sprite->getContentSize() : Size{});
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

std::vector<Vec2> ProgressTimer::getFillPolygon() const {
    float fraction = percentage_ / 100;
    if (fraction <= 0) return {};
    if (type_ == Type::Radial) return radialPolygon(fraction);
    // Each side spans (1 - rate) + rate * fraction around the midpoint, pushed back inside the square.
    float low[2], high[2];
    const float mid[2] = {midpoint_.x, midpoint_.y};
    const float rate[2] = {barChangeRate_.x, barChangeRate_.y};
    for (int axis = 0; axis < 2; ++axis) {
        // With rate 1, midpoint 0.5 and 25 percent, half is 0.125 and the side runs from 0.375 to
        // 0.625. With rate 0, half is 0.5 and the side stays full.
        float half = ((1 - rate[axis]) + rate[axis] * fraction) / 2;
        low[axis] = mid[axis] - half;
        high[axis] = mid[axis] + half;
        // Shifting keeps the length: midpoint 0 at 25 percent gives -0.125 to 0.125, which becomes
        // 0 to 0.25, so the bar grows from that edge.
        if (low[axis] < 0) {
            high[axis] -= low[axis];
            low[axis] = 0;
        }
        if (high[axis] > 1) {
            low[axis] = std::max(0.f, low[axis] - (high[axis] - 1));
            high[axis] = 1;
        }
    }
    return {{low[0], low[1]}, {high[0], low[1]}, {high[0], high[1]}, {low[0], high[1]}};
}

std::vector<Vec2> ProgressTimer::radialPolygon(float fraction) const {
    const Vec2 m = midpoint_;
    const float sign = reverse_ ? -1.f : 1.f;
    // Where a ray from the midpoint at `angle` (clockwise from up, or counter-clockwise) leaves the square.
    auto edgePoint = [&](float angle) {
        Vec2 d{sign * std::sin(angle), std::cos(angle)};
        float t = std::numeric_limits<float>::max();
        // The nearest side hit wins. The thresholds skip sides the ray runs parallel to, including
        // the tiny sine that float rounding leaves at half and full turns.
        if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
        return m + d * t;
    };
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    float sweep = fraction * kTurn;
    // Corners in sweep order with their angles.
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 c : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        Vec2 d = c - m;
        // A midpoint lying on a corner has no direction to it, and the fan already starts there.
        if (d.lengthSquared() < 1e-12f) continue;
        // The swapped atan2 arguments put zero at up; negative results move up by a turn, so the
        // top-left corner seen from the centre is at 315 degrees, not -45.
        float angle = std::atan2(sign * d.x, d.y);
        if (angle < 0) angle += kTurn;
        corners.emplace_back(angle, c);
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vec2> polygon{m, edgePoint(0)};
    // Both bounds are strict because edgePoint() supplies the two ends. At 50 percent around the
    // centre the result is (0.5, 0.5), (0.5, 1), (1, 1), (1, 0), (0.5, 0).
    for (const auto& [angle, corner] : corners)
        if (angle > 0 && angle < sweep) polygon.push_back(corner);
    polygon.push_back(edgePoint(std::min(sweep, kTurn)));
    return polygon;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    Texture* texture = sprite_ ? sprite_->getTexture() : nullptr;
    if (!texture) return;
    std::vector<Vec2> polygon = getFillPolygon();
    if (polygon.size() < 3) return;
    // The unit square spans the sprite's quad; texture coordinates follow its corners, which also
    // covers rotated frames.
    const Rect quadRect = sprite_->getQuadRect();
    // Only the texture coordinates of this quad are used; positions are computed per polygon point
    // below.
    Quad corners = Renderer::makeQuad({}, quadRect, {});
    Renderer::setTexCoords(corners, *texture, sprite_->getTextureRect(), sprite_->isTextureRectRotated());
    const Color4B color =
        Renderer::quadColor(getDisplayedColor(), getDisplayedOpacity(), texture->hasPremultipliedAlpha());
    static thread_local std::vector<engine::Vertex> vertices;
    static thread_local std::vector<std::uint16_t> indices;
    vertices.clear();
    indices.clear();
    for (const Vec2& p : polygon) {
        Vec2 local{quadRect.origin.x + p.x * quadRect.size.width,
                   quadRect.origin.y + p.y * quadRect.size.height};
        // Steps from the bottom-left corner along both edges, since in a rotated frame u can
        // change with p.y as well as p.x.
        float u = corners.bl.u + (corners.br.u - corners.bl.u) * p.x + (corners.tl.u - corners.bl.u) * p.y;
        float v = corners.bl.v + (corners.br.v - corners.bl.v) * p.x + (corners.tl.v - corners.bl.v) * p.y;
        vertices.push_back({world.apply(local), u, v, color});
    }
    // Point 0 is shared by every triangle, so n points give n - 2 triangles; a bar gives 0 1 2 and
    // 0 2 3.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        indices.insert(indices.end(), {0, std::uint16_t(i), std::uint16_t(i + 1)});
    }
    ShaderProgram* program = getShaderProgram() ? getShaderProgram() : sprite_->getShaderProgram();
    renderer.drawTriangles(vertices.data(), vertices.size(), indices.data(), indices.size(),
                           {texture, sprite_->getBlendFunc(), program}, getGlobalZOrder());
}

}  // namespace engine
