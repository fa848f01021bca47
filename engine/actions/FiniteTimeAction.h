#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with a known duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }

    FiniteTimeAction* clone() const override = 0;
    // A new autoreleased action that undoes this one; null where no reverse exists.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    bool isFinite() const override { return true; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}

private:
    float duration_;
};

}  // namespace engine
