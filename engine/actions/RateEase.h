#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/actions/Easing.h"
#include "engine/core/RefPtr.h"

namespace engine {

// A power easing with its rate (the exponent). `Mirror` is the curve of the reverse.
template <float (*Curve)(float, float), float (*Mirror)(float, float)>
class RateEase final : public ActionEase {
public:
    // Null when `inner` is null.
    static RateEase* create(ActionInterval* inner, float rate) {
        return inner ? createAutoreleased<RateEase>(inner, rate) : nullptr;
    }
    RateEase(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}

    float getRate() const { return rate_; }

    RateEase* clone() const override { return createAutoreleased<RateEase>(getInner()->clone(), rate_); }
    // Null when the inner action has no reverse.
    ActionEase* reverse() const override {
        return RateEase<Mirror, Curve>::create(getInner()->reverse(), rate_);
    }

protected:
    float ease(float t) const override { return Curve(t, rate_); }

private:
    float rate_;
};

using EaseIn = RateEase<&easing::powerIn, &easing::powerOut>;
using EaseOut = RateEase<&easing::powerOut, &easing::powerIn>;
using EaseInOut = RateEase<&easing::powerInOut, &easing::powerInOut>;

}  // namespace engine
