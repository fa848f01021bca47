#pragma once

#include "engine/actions/FiniteTimeAction.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an action again and again; never done, so Sequence and Spawn skip it. Time left over at the
// end of a lap goes into the next one. An instant action runs once per step.
class RepeatForever : public Action {
public:
    // Laps run per step at most; beyond that the surplus laps are dropped (see Repeat).
    static constexpr unsigned kMaxLapsPerStep = 10000;

    // Null when `action` is null.
    static RepeatForever* create(FiniteTimeAction* action);
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) { stepping_ = Stepping::Endless; }

    FiniteTimeAction* getInner() const { return inner_.get(); }

    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const final { return false; }

private:
    RefPtr<FiniteTimeAction> inner_;
    float elapsed_ = 0;  // inside the current lap
    bool firstTick_ = true;
};

}  // namespace engine
