#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Shows part of a sprite by a percentage: a radial sweep clockwise from twelve o'clock around the
// midpoint, or a bar growing from the midpoint along the bar change rate. The sprite is drawn by
// the timer (it is not a child) with the sprite's texture, rectangle and blend function and the
// timer's displayed colour and opacity; the timer takes the sprite's content size. Anchor (0.5, 0.5).
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // The sprite may come later (setSprite).
    static ProgressTimer* create(Sprite* sprite = nullptr);
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // In the sprite's unit square; (0.5, 0.5) by default.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bar only: per axis, 1 = that side grows with the percentage, 0 = it stays full. (1, 0) fills
    // horizontally from the midpoint.
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Radial only: sweep counter-clockwise.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // The shown part as a polygon in the sprite's unit square ((0, 0) bottom-left, (1, 1) top-right):
    // the renderer scales it by the content size for positions and maps it into the texture
    // rectangle for texture coordinates. A radial polygon is a fan around its first point. Empty
    // at 0 percent.
    std::vector<Vec2> getFillPolygon() const;

    // The fill polygon as a fan of textured triangles over the sprite's quad.
    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    std::vector<Vec2> radialPolygon(float fraction) const;

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace engine
