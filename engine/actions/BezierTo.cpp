/*
 * Sets the target's position from the curve that BezierBy computes, here fed with absolute points
 * instead of offsets.
 */
#include "engine/actions/BezierTo.h"

#include "engine/actions/BezierBy.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, not at creation, so the curve leaves from wherever the node is by then.
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (Node* target = getTarget())
        target->setPosition(
            BezierBy::point(start_, config_.controlPoint1, config_.controlPoint2, config_.endPosition, t));
}

}  // namespace engine
