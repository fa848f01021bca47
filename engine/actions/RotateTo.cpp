/*
 * Turns a node to an absolute angle along the shortest arc, worked out at start.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the difference of -340 becomes 20; update then sets end_ at t = 1 because
    // start_ + delta_ would give 370.
    delta_ = std::remainder(end_ - start_, 360.f);
}

void RotateTo::update(float t) {
    if (Node* target = getTarget()) target->setRotation(t == 1 ? end_ : start_ + delta_ * t);
}

}  // namespace engine
