/*
 * Shows a rectangle of a texture as a node, chosen from a sprite frame, a whole texture or an
 * explicit rectangle. All these routes end in show(), which updates texture, rectangle, rotation,
 * content size and offset together so that they stay consistent. draw() builds one quad from that
 * state.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"

namespace engine {

Sprite* Sprite::create() {
    auto sprite = makeRef<Sprite>();
    return sprite->init() ? autoreleased(std::move(sprite)) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto sprite = makeRef<Sprite>();
    return sprite->initWithSpriteFrame(frame) ? autoreleased(std::move(sprite)) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    // Checked here because the texture's size is read before the other overload can refuse a null.
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect{Vec2{}, texture->contentSize()});
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    auto sprite = makeRef<Sprite>();
    return sprite->initWithTexture(texture, rect, rotated) ? autoreleased(std::move(sprite)) : nullptr;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    // The untrimmed size equals the rectangle's size, so the offset comes out as zero.
    show(texture, rect, rotated, {}, rect.size);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Holds the new frame through the call, since replacing frame_ can release the old frame and
    // the new one is still read afterwards.
    RefPtr<SpriteFrame> keep(frame);
    frame_ = frame;
    if (!frame) {
        show(nullptr, {}, false, {}, {});
        return;
    }
    show(frame->texture(), frame->rect(), frame->isRotated(), frame->offset(), frame->originalSize());
}

void Sprite::setTexture(Texture* texture) {
    // The image no longer comes from a frame, so the old one is let go.
    frame_.reset();
    show(texture, texture ? Rect{Vec2{}, texture->contentSize()} : Rect{}, false, {},
         texture ? texture->contentSize() : Size{});
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // Keeps the current texture and frame_; a rectangle smaller than the untrimmed size is centred
    // in it.
    show(texture_.get(), rect, rotated, {}, untrimmedSize);
}

// An untrimmed width of 100, a rectangle 60 wide and a trim offset of 5 give an x offset of 20 + 5
// = 25.
void Sprite::show(Texture* texture, const Rect& rect, bool rotated, Vec2 trimOffset,
                  const Size& untrimmedSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize);
    // The trimmed rectangle is centred in the untrimmed one, then moved by the trim offset.
    offsetPosition_ = {(untrimmedSize.width - rect.size.width) / 2 + trimOffset.x,
                       (untrimmedSize.height - rect.size.height) / 2 + trimOffset.y};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    // An empty rectangle is a normal state: a slider's progress sprite has zero width at 0
    // percent.
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    // Sampling belongs to the texture: only a repeating sprite changes it.
    if (repeat_) texture_->setSampling(false, true);
    // The colour depends on whether the texture's alpha is premultiplied, so it is worked out at
    // draw time from the current texture.
    Quad quad = Renderer::makeQuad(
        world, getQuadRect(),
        Renderer::quadColor(getDisplayedColor(), getDisplayedOpacity(), texture_->hasPremultipliedAlpha()));
    Renderer::setTexCoords(quad, *texture_, rect_, rotated_);
    renderer.drawQuad(quad, {texture_.get(), blend_, getShaderProgram()}, getGlobalZOrder());
}

}  // namespace engine
