#pragma once

#include <algorithm>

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
    // Final: the action manager steps timed actions itself, keeping their time while it runs them.
    void step(float dt) final {
        if (firstTick_) {
            firstTick_ = false;
            elapsed_ = 0;
        } else {
            elapsed_ += dt;
        }
        float duration = getDuration();
        update(duration > 0 ? std::clamp(elapsed_ / duration, 0.f, 1.f) : 1.f);
    }
    bool isDone() const final { return getElapsed() >= getDuration(); }

    float getElapsed() const;
    bool isFirstTick() const;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) { stepping_ = Stepping::Interval; }

private:
    friend class ActionManager;

    float elapsed_ = 0;
    bool firstTick_ = true;
};

}  // namespace engine
