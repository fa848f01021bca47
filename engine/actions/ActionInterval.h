#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// A timed action: each step passes the progress elapsed / duration, clamped to [0, 1], to update(t).
// The first step after the start counts no time (it applies t = 0, or t = 1 when the duration is 0),
// so the whole duration is measured from the first frame the action is stepped in.
//
// Game code subclasses it: startWithTarget() is the start hook (runs inside runAction), update(t)
// the per-step hook (getElapsed() gives the time), stop() the stop hook, isDone() the done test.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= getDuration(); }

    float getElapsed() const { return elapsed_; }
    bool isFirstTick() const { return firstTick_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

}  // namespace engine
