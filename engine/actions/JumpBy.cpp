/*
 * Adds a hop height to a straight offset and passes the sum to the RelativeMove begun at the
 * start.
 */
#include "engine/actions/JumpBy.h"

#include <cmath>

#include "engine/core/RefPtr.h"

namespace engine {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

float JumpBy::hop(float t, float height, int jumps) {
    if (jumps <= 0) return 0;
    float phase = t * float(jumps);
    float within = phase - std::floor(phase);
    // The factor 4 makes the peak equal `height`, as within * (1 - within) is at most 0.25. Two
    // jumps of height 40 at t = 0.125 give 4 * 40 * 0.25 * 0.75 = 30.
    return 4 * height * within * (1 - within);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    move_.begin(*target);
}

void JumpBy::update(float t) {
    if (Node* target = getTarget()) move_.apply(*target, delta_ * t + Vec2{0, hop(t, height_, jumps_)});
}

}  // namespace engine
