#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs its children one after another; the duration is the sum of theirs.
//
// Children are driven through update(): a child starts when the sequence's time reaches its start,
// and is finished (update(1), then stop()) as soon as the time passes its end, so a long step that
// crosses several children still runs each of them, instant ones included, exactly once and in
// order. Only the last child receives progress beyond 1 (overshooting easings of the sequence).
// When a child stops the sequence (for example by removing the target), the rest is not run.
class Sequence : public ActionInterval {
public:
    // Null and infinite actions are skipped; zero or one child is fine.
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    Sequence() : ActionInterval(0) {}

    std::size_t size() const { return children_.size(); }

    Sequence* clone() const override;
    // The reversed children in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Child {
        RefPtr<FiniteTimeAction> action;
        float start = 0;
        float duration = 0;
    };

    void append(Action* action);

    std::vector<Child> children_;
    float total_ = 0;
    std::size_t cursor_ = 0;  // the child in progress (children before it are finished)
    Child current_;           // a copy of it once started, so that a step reads only this object
};

}  // namespace engine
