/*
 * Wraps an inner action so that its progress follows a polynomial with four control values, which
 * are carried into copies and mirrored for the reverse.
 */
#include "engine/actions/EaseBezier.h"

#include "engine/actions/Easing.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseBezier* EaseBezier::create(ActionInterval* inner, float p0, float p1, float p2, float p3) {
    return inner ? createAutoreleased<EaseBezier>(inner, p0, p1, p2, p3) : nullptr;
}

EaseBezier* EaseBezier::clone() const {
    return createAutoreleased<EaseBezier>(getInner()->clone(), p0_, p1_, p2_, p3_);
}

EaseBezier* EaseBezier::reverse() const {
    // Values 0, 0.2, 0.6, 1 become 0, 0.4, 0.8, 1. Without an inner reverse, create returns null.
    return create(getInner()->reverse(), 1 - p3_, 1 - p2_, 1 - p1_, 1 - p0_);
}

float EaseBezier::ease(float t) const {
    return easing::bezier(t, p0_, p1_, p2_, p3_);
}

}  // namespace engine
