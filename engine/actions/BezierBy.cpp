/*
 * Evaluates a cubic curve of offsets from zero and hands each point to the RelativeMove begun at
 * the start.
 */
#include "engine/actions/BezierBy.h"

#include "engine/core/RefPtr.h"

namespace engine {

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

Vec2 BezierBy::point(Vec2 from, Vec2 c1, Vec2 c2, Vec2 to, float t) {
    float u = 1 - t;
    // At t = 1, u is 0 and only `to` is left, with weight 1.
    return from * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + to * (t * t * t);
}

BezierBy* BezierBy::reverse() const {
    const Vec2 end = config_.endPosition;
    // Seen from the old end, the control points swap: end (100, 0) with controls (20, 50) and (80,
    // 50) becomes end (-100, 0) with controls (-20, 50) and (-80, 50).
    return create(getDuration(), {-end, config_.controlPoint2 - end, config_.controlPoint1 - end});
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    move_.begin(*target);
}

void BezierBy::update(float t) {
    if (Node* target = getTarget())
        move_.apply(*target, point({}, config_.controlPoint1, config_.controlPoint2, config_.endPosition, t));
}

}  // namespace engine
