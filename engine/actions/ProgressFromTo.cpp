/*
 * Sets a progress timer's percentage by linear interpolation between two fixed endpoints, so the
 * percentage it had before the run plays no part.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return createAutoreleased<ProgressFromTo>(duration, from, to);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(getDuration(), from_, to_);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(getDuration(), to_, from_);
}

void ProgressFromTo::update(float t) {
    // Going from 20 to 80, t = 0.5 sets 50.
    if (auto* timer = dynamic_cast<ProgressTimer*>(getTarget()))
        timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
