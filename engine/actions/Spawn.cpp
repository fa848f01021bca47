/*
 * Runs children side by side on a timeline as long as the longest of them. They start together,
 * and update turns progress into a time, from which each unfinished child gets its own fraction.
 * The finished flag keeps a child that has ended from being updated or stopped again.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/core/RefPtr.h"

namespace engine {

void Spawn::add(FiniteTimeAction* action, float duration) {
    children_.push_back({RefPtr<FiniteTimeAction>(action), duration, false});
    total_ = std::max(total_, duration);
    setDuration(total_);
}

Spawn* Spawn::reverse() const {
    auto* reversed = createAutoreleased<Spawn>();
    // With durations 1 and 3, the shorter child's reverse is put behind a delay of 2.
    for (const Child& child : children_) {
        FiniteTimeAction* back = child.action->reverse();
        if (!back) return nullptr;
        // Played backwards, a short child must wait first so that it ends with the others.
        if (child.duration < total_)
            reversed->append(Sequence::create({DelayTime::create(total_ - child.duration), back}));
        else
            reversed->append(back);
    }
    reversed->setDuration(getDuration());
    return reversed;
}

void Spawn::startWithTarget(Node* target) {
    restart(target);
    for (Child& child : children_) {
        child.finished = false;
        child.action->startWithTarget(target);
    }
}

void Spawn::stop() {
    if (getTarget()) {
        for (Child& child : children_) {
            if (child.finished) continue;
            // Set before the call, so that a nested stop skips this child.
            child.finished = true;
            child.action->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    const float now = t >= 1 ? total_ : t * total_;
    for (Child& child : children_) {
        if (child.finished) continue;
        // A child as long as the spawn waits for t >= 1, so rounding in t * total_ cannot end it
        // early.
        const bool done = t >= 1 || (child.duration < total_ && now >= child.duration);
        if (!done) {
            if (child.duration > 0) child.action->update(now / child.duration);
            continue;
        }
        child.action->update(1);
        if (getTarget() != target) return;  // the child stopped us
        child.finished = true;
        child.action->stop();
        if (getTarget() != target) return;
    }
}

}  // namespace engine
