#pragma once

#include <vector>

#include "engine/actions/ActionGroup.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs its children one after another; the duration is the sum of theirs.
//
// Children are driven through update(): a child starts when the sequence's time reaches its start,
// and is finished (update(1), then stop()) as soon as the time passes its end, so a long step that
// crosses several children still runs each of them, instant ones included, exactly once and in
// order. Only the last child receives progress beyond 1 (overshooting easings of the sequence).
// When a child stops the sequence (for example by removing the target), the rest is not run.
// Zero or one child is fine.
class Sequence : public ActionGroup<Sequence> {
public:
    Sequence() = default;

    Sequence* clone() const override { return copy(); }
    // The reversed children in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    friend class ActionGroup<Sequence>;
    struct Child {
        RefPtr<FiniteTimeAction> action;
        float start = 0;
        float duration = 0;
    };

    void add(FiniteTimeAction* action, float duration);

    std::vector<Child> children_;
    float total_ = 0;
    std::size_t cursor_ = 0;  // the child in progress (children before it are finished)
    Child current_;           // a copy of it once started, so that a step reads only this object
};

}  // namespace engine
