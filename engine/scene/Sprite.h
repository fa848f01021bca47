#pragma once

#include "engine/core/BlendFunc.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A textured rectangle. Its content size is the untrimmed size of what it shows (a frame's
// original size, a whole texture's size); the trimmed texture rectangle is drawn inside it at
// getQuadRect(). Texture rectangles are in texture pixels and sized as shown on screen; a rotated
// rectangle is stored turned 90 degrees clockwise in the texture. Anchor (0.5, 0.5) by default.
class Sprite : public Node {
public:
    static Sprite* create();
    // Null when the frame or texture is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);

    // Shows the frame: its texture, rectangle, trim offset and original size. Null empties the sprite.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // The frame last set; null after setTexture().
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Shows the whole texture (content size = texture size). Null empties the sprite.
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }

    // Shows part of the current texture; the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // Where the texture rectangle is drawn, in node space.
    Rect getQuadRect() const { return {offsetPosition_, rect_.size}; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Nearest filtering and repeat wrapping on both axes (tiled backgrounds); off = linear, clamped.
    void setTextureRepeat(bool repeat) { repeat_ = repeat; }
    bool isTextureRepeat() const { return repeat_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    void show(Texture* texture, const Rect& rect, bool rotated, Vec2 trimOffset, const Size& untrimmedSize);

    RefPtr<SpriteFrame> frame_;
    RefPtr<Texture> texture_;
    Rect rect_;
    Vec2 offsetPosition_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    bool rotated_ = false;
    bool repeat_ = false;
};

}  // namespace engine
