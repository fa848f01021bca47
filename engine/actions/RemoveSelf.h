#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Removes the target from its parent; with clean-up (the default) the removal also stops the
// target's actions and timers, this one and the sequence that holds it included. Safe while the
// action manager steps: the manager keeps the target alive until the step is over.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup = true) : cleanup_(cleanup) {}

    bool isCleanup() const { return cleanup_; }

    RemoveSelf* clone() const override { return create(cleanup_); }
    void update(float t) override;

private:
    bool cleanup_;
};

}  // namespace engine
