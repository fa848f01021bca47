#include "engine/actions/Repeat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RefPtr.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return action ? createAutoreleased<Repeat>(action, times) : nullptr;
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(std::max(action->getDuration(), 0.f) * float(times)), inner_(action), times_(times) {}

Repeat* Repeat::clone() const {
    auto* copy = createAutoreleased<Repeat>(inner_->clone(), times_);
    copy->setDuration(getDuration());
    return copy;
}

Repeat* Repeat::reverse() const {
    Repeat* reversed = create(inner_->reverse(), times_);
    if (reversed) reversed->setDuration(getDuration());
    return reversed;
}

void Repeat::startWithTarget(Node* target) {
    if (getTarget()) stop();
    ActionInterval::startWithTarget(target);
    laps_ = 0;
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (getTarget() && innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = getTarget();
    if (!target || !innerRunning_) return;
    // Lap position in double: a float cannot count laps exactly past 2^24.
    const double position = t >= 1 ? double(times_) : double(t) * times_;
    if (position - laps_ > kMaxLapsPerStep + 1) laps_ = unsigned(std::floor(position)) - kMaxLapsPerStep;
    while (laps_ < times_) {
        const bool lastLap = laps_ + 1 == times_;
        // Only the last lap waits for the real end, so it alone may see overshooting progress.
        if (position < double(laps_) + 1 || (lastLap && t < 1)) {
            // An instant lap has no partial progress: its one update is the effect.
            if (inner_->getDuration() > 0) inner_->update(float(position - laps_));
            return;
        }
        inner_->update(1);
        if (getTarget() != target) return;  // the lap stopped us
        innerRunning_ = false;
        inner_->stop();
        if (getTarget() != target) return;
        if (++laps_ == times_) return;
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

}  // namespace engine
