#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the target by an angle in degrees, clockwise for positive angles.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}

    float getAngle() const { return delta_; }

    RotateBy* clone() const override { return create(getDuration(), delta_); }
    RotateBy* reverse() const override { return create(getDuration(), -delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_;
    float start_ = 0;
};

}  // namespace engine
