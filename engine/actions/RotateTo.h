#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the target to an angle in degrees the short way (at most half a turn, either direction),
// and ends with the rotation set exactly to the given angle. A spin of whole turns is RotateBy's job.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

    float getAngle() const { return end_; }

    RotateTo* clone() const override { return create(getDuration(), end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_;
    float start_ = 0;
    float delta_ = 0;  // the shortest turn from start_ to end_, in [-180, 180]
};

}  // namespace engine
