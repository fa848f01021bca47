#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs its children at the same time; the duration is the longest of theirs. Every child starts
// when the spawn starts; a shorter child is finished (update(1), then stop()) once its time is up.
// An empty spawn is valid and finishes at its first step.
class Spawn : public ActionInterval {
public:
    // Null and infinite actions are skipped.
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    Spawn() : ActionInterval(0) {}

    std::size_t size() const { return children_.size(); }

    Spawn* clone() const override;
    // Null when a child has no reverse. Shorter children end together with the reversed spawn.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Child {
        RefPtr<FiniteTimeAction> action;
        float duration = 0;
        bool finished = false;
    };

    void append(Action* action);

    std::vector<Child> children_;
    float total_ = 0;
};

}  // namespace engine
