/*
 * Draws aiming marks into a small offscreen texture and shows it enlarged over the design area.
 * Each high method builds a DrawNode in map coordinates and gives it to drawContent(), which
 * shrinks it to the texture's scale. The texture is made lazily: setScaleFactor() only marks it
 * stale, and onEnter() or the next drawing or clear() call builds it.
 */
#include "battle_ui/effects/Highlighter.h"

#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "battle/board/GameBoard.h"
#include "engine/scene/DrawNode.h"

namespace {

engine::Color4F halfOf(const engine::Color3B& colour) {
    return {colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, 0.5f};
}

}  // namespace

Highlighter* Highlighter::create(float scaleFactor) {
    auto highlighter = make_intrusive<Highlighter>();
    return highlighter->init(scaleFactor) ? engine::autoreleased(std::move(highlighter)) : nullptr;
}

bool Highlighter::init(float scaleFactor) {
    if (!engine::Node::init() || !NodeExt::init()) return false;
    setScaleFactor(scaleFactor);
    setCascadeOpacityEnabled(true);
    // 128 of 255 is the half opacity of the whole picture; it cascades to the texture, whose own
    // opacity stays 255.
    setOpacity(128);
    return true;
}

void Highlighter::setScaleFactor(float f) {
    // A factor of 0 or less has no resolution to draw at.
    scaleFactor_ = f > 0 ? f : 1;
    rebuild_ = true;
}

void Highlighter::onEnter() {
    engine::Node::onEnter();
    if (rebuild_) buildRenderer();
}

void Highlighter::buildRenderer() {
    // Marks already drawn go with the old texture, and pointers got from getRenderer() before this
    // no longer count. The new target is owned as a child; renderer_ only points to it.
    if (renderer_) renderer_->removeFromParent();
    renderer_ = nullptr;
    rebuild_ = false;
    // At factor 4 the texture is 341 by 192, and the scale of 4 below brings it back to about 1366
    // by 768. The lower bound of 1 keeps a huge factor from asking for an empty texture.
    int width = std::max(1, int(kDesignWidth / scaleFactor_));
    int height = std::max(1, int(kDesignHeight / scaleFactor_));
    engine::RenderTarget* target = engine::RenderTarget::create(width, height);
    if (!target) return;
    target->setPosition(kDesignWidth / 2, kDesignHeight / 2);
    target->setName("renderer");
    target->setScale(scaleFactor_);
    target->setCascadeOpacityEnabled(true);
    target->setOpacity(255);
    addChild(target);
    renderer_ = target;
}

engine::RenderTarget* Highlighter::renderer() {
    // Testing renderer_ too means that a failed creation is tried again on the next call.
    if (rebuild_ || !renderer_) buildRenderer();
    return renderer_;
}

void Highlighter::clear(const engine::Color4F& colour) {
    if (engine::RenderTarget* target = renderer()) target->clear(colour);
}

void Highlighter::drawContent(engine::Node* node) {
    engine::RenderTarget* target = renderer();
    if (!target || !node) return;
    // At factor 4 a shape's point at x 400 lands at 100 in the texture. This overwrites any scale
    // the node had.
    node->setScale(1 / scaleFactor_);
    target->drawNode(node);
}

void Highlighter::highRoute(const std::vector<engine::Vec2>& points, float width,
                            const engine::Color3B& colour) {
    if (points.size() < 2) return;
    engine::DrawNode* shapes = engine::DrawNode::create();
    for (std::size_t i = 1; i < points.size(); ++i)
        shapes->drawSegment(points[i - 1], points[i], width / 2, halfOf(colour));
    drawContent(shapes);
}

void Highlighter::highPoints(const std::vector<engine::Vec2>& points, float radius,
                             const engine::Color3B& colour) {
    if (points.empty()) return;
    engine::DrawNode* shapes = engine::DrawNode::create();
    // Divides the discs' height by the isometric value, as highSector() does with its vertical
    // offsets.
    float squeeze = 1 / GameBoard::isometricValue();
    for (engine::Vec2 point : points)
        shapes->drawSolidCircle(point, radius, 0, 36, 1, squeeze, halfOf(colour));
    drawContent(shapes);
}

void Highlighter::highSector(engine::Vec2 centre, float radius, float direction, float width,
                             const engine::Color3B& colour) {
    float k = GameBoard::isometricValue();
    std::vector<engine::Vec2> points{centre};
    // Sixteen steps give 17 arc points after the centre: for direction 0 and width 90 they run
    // from -45 to 45 degrees, 5.625 apart. The sine is subtracted, so growing angles turn towards
    // smaller y.
    for (int i = 0; i <= 16; ++i) {
        float a = (direction - width / 2 + float(i) * width / 16) * float(M_PI) / 180;
        points.push_back({centre.x + radius * std::cos(a), centre.y - radius * std::sin(a) / k});
    }
    engine::DrawNode* shapes = engine::DrawNode::create();
    shapes->drawPolygon(points, halfOf(colour), 2, halfOf(colour));
    drawContent(shapes);
}
