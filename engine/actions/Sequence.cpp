/*
 * Plays children back to back on one timeline: add places each child where the previous one ends,
 * and update turns progress into a time and moves cursor_ forward. An empty current_.action means
 * that the child at cursor_ has not been started yet.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/actions/UpdateAction.h"
#include "engine/core/RefPtr.h"

namespace engine {

void Sequence::add(FiniteTimeAction* action, float duration) {
    children_.push_back({RefPtr<FiniteTimeAction>(action), total_, duration});
    total_ += duration;
    setDuration(total_);
}

Sequence* Sequence::reverse() const {
    auto* reversed = createAutoreleased<Sequence>();
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        FiniteTimeAction* back = it->action->reverse();
        if (!back) return nullptr;
        reversed->append(back);
    }
    reversed->setDuration(getDuration());
    return reversed;
}

void Sequence::startWithTarget(Node* target) {
    restart(target);
    cursor_ = 0;
    current_ = {};
}

void Sequence::stop() {
    if (getTarget() && current_.action) {
        // Moved out before the call, so that a nested stop finds no current child and cannot stop
        // it twice; the local reference keeps it alive meanwhile.
        RefPtr<FiniteTimeAction> running = std::move(current_.action);
        running->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    const float now = t >= 1 ? total_ : t * total_;
    // Wraps to the largest value when there are no children, but then the loop does not run.
    const std::size_t last = children_.size() - 1;
    while (cursor_ < children_.size()) {
        if (!current_.action) {
            children_[cursor_].action->startWithTarget(target);
            current_ = children_[cursor_];
        }
        const Child& child = current_;
        // With durations 1 and 2, a step to time 1.5 finishes the first child and gives the second
        // a progress of 0.25.
        const bool finished = now >= child.start + child.duration && (cursor_ < last || t >= 1);
        if (!finished) {
            // An instant child waits for its time; the end of the sequence always comes.
            if (child.duration > 0) updateAction(*child.action, (now - child.start) / child.duration);
            return;
        }
        updateAction(*child.action, 1);
        if (getTarget() != target) return;  // the child stopped us
        RefPtr<FiniteTimeAction> ended = std::move(current_.action);
        ended->stop();
        if (getTarget() != target) return;
        ++cursor_;
    }
}

}  // namespace engine
