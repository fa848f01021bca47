#pragma once

#include <cstddef>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Sprite;

// Plays a frame animation on a Sprite target: the duration is the animation's (all loops), and
// each step shows the frame due at that time. On a target that is not a sprite it only waits.
// When the animation says so, the sprite gets its frame from before the start back at the end
// or on a stop. Copies share the animation.
class Animate : public ActionInterval {
public:
    // Null when `animation` is null.
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return animation_.get(); }

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    static constexpr std::size_t kNoFrame = ~std::size_t(0);

    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;           // the target as a sprite, while running
    RefPtr<SpriteFrame> originalFrame_;  // held while running, for the restore
    std::size_t shown_ = kNoFrame;       // index of the frame last set
};

}  // namespace engine
