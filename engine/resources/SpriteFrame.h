#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/Texture.h"

namespace engine {

// A region of a texture: an atlas frame, or a whole image. `rect` is in texture pixels; a rotated
// frame is stored turned 90 degrees clockwise in the texture. `offset` and `originalSize` describe
// the trimmed transparent border, so the sprite keeps the size of the untrimmed image.
class SpriteFrame : public Ref {
public:
    SpriteFrame(RefPtr<Texture> texture, Rect rect, bool rotated = false, Vec2 offset = {},
                Size originalSize = {})
        : texture_(std::move(texture)),
          rect_(rect),
          rotated_(rotated),
          offset_(offset),
          originalSize_(originalSize.isZero() ? rect.size : originalSize) {}

    static SpriteFrame* createWholeTexture(Texture* texture) {
        return createAutoreleased<SpriteFrame>(texture, Rect{{0, 0}, texture->contentSize()});
    }

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
