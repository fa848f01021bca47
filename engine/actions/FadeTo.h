#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Fades the target's opacity from its value at the start to `opacity`; steps round to the
// nearest 8-bit value (and clamp, for overshooting easings).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

    std::uint8_t getEndOpacity() const { return end_; }

    FadeTo* clone() const override { return create(getDuration(), end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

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
