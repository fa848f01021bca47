/*
 * Fills time with an interval that has a duration but no update of its own.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits; changes nothing.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    explicit DelayTime(float duration) : ActionInterval(duration) {}

    DelayTime* clone() const override;
    // A wait is the same backwards, so a copy will do.
    DelayTime* reverse() const override { return clone(); }
};

}  // namespace engine
