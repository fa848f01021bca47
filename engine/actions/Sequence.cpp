#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/core/RefPtr.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    auto* sequence = createAutoreleased<Sequence>();
    for (Action* action : actions) sequence->append(action);
    return sequence;
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* sequence = createAutoreleased<Sequence>();
    for (Action* action : actions) sequence->append(action);
    return sequence;
}

void Sequence::append(Action* action) {
    if (!action || !action->isFinite()) return;
    auto* finite = dynamic_cast<FiniteTimeAction*>(action);
    if (!finite) return;
    float duration = std::max(finite->getDuration(), 0.f);
    children_.push_back({RefPtr<FiniteTimeAction>(finite), total_, duration});
    total_ += duration;
    setDuration(total_);
}

Sequence* Sequence::clone() const {
    auto* copy = createAutoreleased<Sequence>();
    for (const Child& child : children_) copy->append(child.action->clone());
    copy->setDuration(getDuration());
    return copy;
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
    // Restarted while running (by a container): the child in progress must not stay half-run.
    if (getTarget()) stop();
    ActionInterval::startWithTarget(target);
    cursor_ = 0;
    current_ = {};
}

void Sequence::stop() {
    if (getTarget() && current_.action) {
        RefPtr<FiniteTimeAction> running = std::move(current_.action);
        running->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    const float now = t >= 1 ? total_ : t * total_;
    const std::size_t last = children_.size() - 1;
    while (cursor_ < children_.size()) {
        if (!current_.action) {
            children_[cursor_].action->startWithTarget(target);
            current_ = children_[cursor_];
        }
        const Child& child = current_;
        const bool finished = now >= child.start + child.duration && (cursor_ < last || t >= 1);
        if (!finished) {
            // An instant child waits for its time; the end of the sequence always comes.
            if (child.duration > 0) child.action->update((now - child.start) / child.duration);
            return;
        }
        child.action->update(1);
        if (getTarget() != target) return;  // the child stopped us
        RefPtr<FiniteTimeAction> ended = std::move(current_.action);
        ended->stop();
        if (getTarget() != target) return;
        ++cursor_;
    }
}

}  // namespace engine
