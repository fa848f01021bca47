#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an inner timed action with its progress remapped by an easing curve (see Easing.h).
// The inner action is driven through update() only, so it sees eased progress, not elapsed time.
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInner() const { return inner_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    explicit ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), inner_(inner) {}
    virtual float ease(float t) const = 0;

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
