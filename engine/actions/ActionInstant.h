#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action whose whole effect happens in one step: at the first action step after it was run,
// never inside runAction. Subclasses put the effect in update(t) and leave startWithTarget() free
// of it; containers such as Sequence call update(1) once when its turn comes.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool done_ = false;
};

}  // namespace engine
