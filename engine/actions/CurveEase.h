/*
 * Turns plain easing functions into action types, with the curve fixed at compile time as a
 * template argument. Each type names its own curve and the mirrored one, and reversing swaps the
 * two around the reversed inner action. A curve that is its own mirror therefore reverses to the
 * same type.
 */
#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/actions/Easing.h"
#include "engine/core/RefPtr.h"

namespace engine {

// An easing with a fixed curve. `Mirror` is the curve of the reverse (in and out swap).
template <float (*Curve)(float), float (*Mirror)(float)>
class CurveEase final : public ActionEase {
public:
    // Null when `inner` is null.
    static CurveEase* create(ActionInterval* inner) {
        // The null check also serves reverse, which passes in whatever the inner action's reverse
        // returns.
        return inner ? createAutoreleased<CurveEase>(inner) : nullptr;
    }
    // No null check here, while clone and reverse both call through the inner action, so it must
    // not be null.
    explicit CurveEase(ActionInterval* inner) : ActionEase(inner) {}

    // The inner action is cloned too, so the copy does not share its running state.
    CurveEase* clone() const override { return createAutoreleased<CurveEase>(getInner()->clone()); }
    // Null when the inner action has no reverse.
    ActionEase* reverse() const override { return CurveEase<Mirror, Curve>::create(getInner()->reverse()); }

protected:
    // For EaseSineIn, t = 0.5 gives about 0.293; its mirror gives about 0.707, which is 1 - 0.293.
    float ease(float t) const override { return Curve(t); }
};

using EaseSineIn = CurveEase<&easing::sineIn, &easing::sineOut>;
using EaseSineOut = CurveEase<&easing::sineOut, &easing::sineIn>;
using EaseSineInOut = CurveEase<&easing::sineInOut, &easing::sineInOut>;
using EaseBackIn = CurveEase<&easing::backIn, &easing::backOut>;
using EaseBackOut = CurveEase<&easing::backOut, &easing::backIn>;
using EaseBackInOut = CurveEase<&easing::backInOut, &easing::backInOut>;
using EaseBounceIn = CurveEase<&easing::bounceIn, &easing::bounceOut>;
using EaseBounceOut = CurveEase<&easing::bounceOut, &easing::bounceIn>;
using EaseBounceInOut = CurveEase<&easing::bounceInOut, &easing::bounceInOut>;
using EaseExponentialIn = CurveEase<&easing::exponentialIn, &easing::exponentialOut>;
using EaseExponentialOut = CurveEase<&easing::exponentialOut, &easing::exponentialIn>;
using EaseExponentialInOut = CurveEase<&easing::exponentialInOut, &easing::exponentialInOut>;

}  // namespace engine
