/*
 * Blends from the recorded start to a fixed end point and adds the hop height from JumpBy to y.
 */
#include "engine/actions/JumpTo.h"

#include <cmath>

#include "engine/actions/JumpBy.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // At t = 1 the phase is a whole number, so the hop adds 0 and y is exactly the end point's.
    float y = std::lerp(start_.y, end_.y, t) + JumpBy::hop(t, height_, jumps_);
    target->setPosition({std::lerp(start_.x, end_.x, t), y});
}

}  // namespace engine
