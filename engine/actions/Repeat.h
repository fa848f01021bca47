#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an action `times` times in a row; each lap restarts it (stop, then startWithTarget), so a
// lap sees the target as the previous lap left it. A step that crosses lap ends finishes each lap
// in turn, so instant effects run exactly once per lap.
class Repeat : public ActionInterval {
public:
    // Laps run per step at most; a step crossing more skips the surplus laps' effects, so that
    // absurd content (tiny laps, huge counts) cannot hang a frame.
    static constexpr unsigned kMaxLapsPerStep = 10000;

    // Null when `action` is null.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    FiniteTimeAction* getInner() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

    Repeat* clone() const override;
    // Null when the action has no reverse.
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned laps_ = 0;  // finished laps of this run
    bool innerRunning_ = false;
};

}  // namespace engine
