#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

namespace engine {

// Fades the target's opacity from its value at the start to `opacity`; steps round to the
// nearest 8-bit value (and clamp, for overshooting easings).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {
        tween_ = Tween::FadeTo;
    }

    std::uint8_t getEndOpacity() const { return end_; }

    FadeTo* clone() const override { return create(getDuration(), end_); }
    void startWithTarget(Node* target) override;
    void update(float t) final {
        Node* target = getTarget();
        if (!target) return;
        // Rounded half up by hand: std::lround is a library call, and this runs for every fade each frame.
        double value = std::clamp(double(std::lerp(float(start_), float(end_), t)), 0.0, 255.0);
        if (target->isPlainNode())
            target->Node::setOpacity(std::uint8_t(value + 0.5));
        else
            target->setOpacity(std::uint8_t(value + 0.5));
    }

private:
    std::uint8_t start_ = 255;
    std::uint8_t end_;
};

// A fade to full opacity; its reverse is FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}

    FadeIn* clone() const override { return create(getDuration()); }
    FadeTo* reverse() const override;
};

// A fade to zero opacity; its reverse is FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}

    FadeOut* clone() const override { return create(getDuration()); }
    FadeTo* reverse() const override;
};

}  // namespace engine
