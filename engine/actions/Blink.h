#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Blinks the target `times` times: each of the `times` equal slices of the duration shows the
// opposite of the original visibility in its first half and the original in its second. The
// original visibility is back when the action ends or is stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink(float duration, int times) : ActionInterval(duration), times_(times) {}

    int getTimes() const { return times_; }

    Blink* clone() const override { return create(getDuration(), times_); }
    Blink* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int times_;
    bool originalVisible_ = true;
};

}  // namespace engine
