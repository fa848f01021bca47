#pragma once

#include <vector>

#include "engine/actions/ActionGroup.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs its children at the same time; the duration is the longest of theirs. Every child starts
// when the spawn starts; a shorter child is finished (update(1), then stop()) once its time is up.
// An empty spawn is valid and finishes at its first step.
class Spawn : public ActionGroup<Spawn> {
public:
    Spawn() = default;

    Spawn* clone() const override { return copy(); }
    // Null when a child has no reverse. Shorter children end together with the reversed spawn.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    friend class ActionGroup<Spawn>;
    struct Child {
        RefPtr<FiniteTimeAction> action;
        float duration = 0;
        bool finished = false;
    };

    void add(FiniteTimeAction* action, float duration);

    std::vector<Child> children_;
    float total_ = 0;
};

}  // namespace engine
