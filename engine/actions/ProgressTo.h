#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Moves a ProgressTimer's percentage from where it is at the start to `percent`. Does nothing on
// other nodes.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo(float duration, float percent) : ActionInterval(duration), to_(percent) {}

    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0;
    float to_;
};

}  // namespace engine
