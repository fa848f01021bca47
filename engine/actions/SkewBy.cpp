/*
 * Adds a growing share of two angles to the skew sampled at start.
 */
#include "engine/actions/SkewBy.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    return createAutoreleased<SkewBy>(duration, deltaX, deltaY);
}

void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
}

void SkewBy::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // From 10 by 20, t = 0.25 sets 15; skew changes made elsewhere during the run are overwritten.
    target->setSkewX(startX_ + deltaX_ * t);
    target->setSkewY(startY_ + deltaY_ * t);
}

}  // namespace engine
