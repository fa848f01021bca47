/*
 * Drives an inner action lap after lap, with elapsed_ holding the time spent inside the current
 * lap. A lap end is a final update, stop and startWithTarget, in that order.
 */
#include "engine/actions/RepeatForever.h"

#include <cmath>

#include "engine/actions/UpdateAction.h"
#include "engine/core/RefPtr.h"

namespace engine {

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return action ? createAutoreleased<RepeatForever>(action) : nullptr;
}

RepeatForever* RepeatForever::clone() const {
    return createAutoreleased<RepeatForever>(inner_->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    if (getTarget()) stop();
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = getTarget();
    if (!target) return;
    // Like a timed action, the first step counts no time.
    if (firstTick_)
        firstTick_ = false;
    else
        elapsed_ += dt;
    const float lap = inner_->getDuration();
    unsigned laps = 0;
    while (lap <= 0 || elapsed_ >= lap) {
        updateAction(*inner_, 1);
        if (getTarget() != target) return;  // the lap stopped us
        inner_->stop();
        if (getTarget() != target) return;
        inner_->startWithTarget(target);
        // An instant lap uses up no time, so looping on would never end; leaving here also keeps
        // the division below away from a zero lap.
        if (lap <= 0) return;
        elapsed_ -= lap;
        // The remainder is shorter than a lap, which ends the loop: 5.5 left with laps of 2
        // becomes 1.5.
        if (++laps == kMaxLapsPerStep) elapsed_ = std::fmod(elapsed_, lap);
    }
    updateAction(*inner_, elapsed_ / lap);
}

}  // namespace engine
