#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/BlendFunc.h"
#include "engine/core/Color.h"
#include "engine/scene/Node.h"

namespace engine {

// Vector shapes kept as a triangle list in node space, ready for the renderer to upload. Shapes
// add up until clear(). Colours are not premultiplied.
class DrawNode : public Node {
public:
    struct Vertex {
        Vec2 position;
        Color4F color;
    };

    static DrawNode* create();

    // A segment `radius` thick on each side, with round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color);
    void drawDot(Vec2 centre, float radius, const Color4F& color);
    // A filled circle of `segments` sides, turned by `angle` degrees clockwise, then scaled per
    // axis around its centre (an ellipse for an isometric view).
    void drawSolidCircle(Vec2 centre, float radius, float angle, unsigned segments, float scaleX,
                         float scaleY, const Color4F& color);
    // A filled polygon (convex, or star-shaped around its first point) with an outline
    // `borderWidth` wide centred on its edges; 0 draws no outline.
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    void clear();

    // Every three vertices form a triangle.
    const std::vector<Vertex>& getTriangles() const { return triangles_; }
    // Grows with every change, so the renderer re-uploads only what changed.
    std::uint64_t getRevision() const { return revision_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    void triangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color);
    void fan(Vec2 centre, float radius, unsigned segments, float fromRadians, float spanRadians, Vec2 scale,
             float turnRadians, const Color4F& color);

    std::vector<Vertex> triangles_;
    std::uint64_t revision_ = 0;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace engine
