/*
 * Turns a node by a relative angle: the rotation is stored at start, and each update sets that
 * base plus the angle scaled by progress.
 */
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

namespace engine {

// Turns the target by an angle in degrees, clockwise for positive angles.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {
        tween_ = Tween::RotateBy;
    }

    float getAngle() const { return delta_; }

    RotateBy* clone() const override { return create(getDuration(), delta_); }
    RotateBy* reverse() const override { return create(getDuration(), -delta_); }
    void startWithTarget(Node* target) override;
    // Computed from start_ and not from the previous update, so rounding does not build up: from
    // 30 by 90, t = 0.5 gives 75.
    void update(float t) final {
        Node* target = getTarget();
        if (!target) return;
        if (target->isPlainNode())
            target->Node::setRotation(start_ + delta_ * t);
        else
            target->setRotation(start_ + delta_ * t);
    }

private:
    float delta_;
    float start_ = 0;
};

}  // namespace engine
