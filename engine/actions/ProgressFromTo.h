#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Moves a ProgressTimer's percentage from `from` to `to`. Does nothing on other nodes.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), from_(from), to_(to) {}

    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float t) override;

private:
    float from_;
    float to_;
};

}  // namespace engine
