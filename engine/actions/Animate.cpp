/*
 * Plays an animation on a sprite by turning progress into a frame index. Starting finds the sprite
 * and, if the animation asks for it, keeps the frame shown before; updates change the frame only
 * when the index does; stopping puts the kept frame back.
 */
#include "engine/actions/Animate.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    return animation ? createAutoreleased<Animate>(animation) : nullptr;
}

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {}

Animate::~Animate() = default;

Animate* Animate::clone() const {
    return createAutoreleased<Animate>(animation_.get());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) Log::write("Animate", "the target is not a sprite; the animation only waits");
    originalFrame_ = sprite_ && animation_->getRestoreOriginalFrame() ? sprite_->getSpriteFrame() : nullptr;
    // Forgets the index of an earlier run, so the first update sets its frame even if that run
    // ended on the same one.
    shown_ = kNoFrame;
}

void Animate::stop() {
    // A sprite that showed a plain texture keeps the last frame rather than being emptied.
    if (sprite_ && originalFrame_) sprite_->setSpriteFrame(originalFrame_.get());
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    const std::size_t slots = frames.size() * animation_->getLoops();
    if (!sprite_ || slots == 0) return;
    // Overshooting easings must not pick a frame outside the animation.
    const float progress = t > 0 ? std::min(t, 1.f) : 0.f;
    // With 4 frames and 2 loops, t = 0.6 gives slot 4, frame 0 again; t = 1 gives 8, capped to
    // slot 7, so the end shows frame 3.
    const std::size_t slot = std::min(std::size_t(progress * float(slots)), slots - 1);
    const std::size_t index = slot % frames.size();
    if (index == shown_) return;
    shown_ = index;
    sprite_->setSpriteFrame(frames[index].get());
}

}  // namespace engine
