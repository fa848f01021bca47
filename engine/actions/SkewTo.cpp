/*
 * Interpolates both skew angles from the values sampled at start to fixed end values.
 */
#include "engine/actions/SkewTo.h"

#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return createAutoreleased<SkewTo>(duration, skewX, skewY);
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
}

void SkewTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // std::lerp gives the end value exactly at t = 1, where start + difference * t could be off by
    // rounding.
    target->setSkewX(std::lerp(startX_, endX_, t));
    target->setSkewY(std::lerp(startY_, endY_, t));
}

}  // namespace engine
