/*
 * Interpolates a progress timer's percentage from the value sampled at start to a fixed end value.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    return createAutoreleased<ProgressTo>(duration, percent);
}

ProgressTo* ProgressTo::clone() const {
    return create(getDuration(), to_);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sampled on every start, so a restarted action continues from the percentage the timer has
    // then.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(getTarget()))
        timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
