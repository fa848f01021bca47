#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/RelativeMove.h"

namespace engine {

// Moves the target by an offset; other moves running at the same time add up (see RelativeMove).
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {
        tween_ = Tween::MoveBy;
    }

    const Vec2& getDelta() const { return delta_; }

    MoveBy* clone() const override { return create(getDuration(), delta_); }
    MoveBy* reverse() const override { return create(getDuration(), -delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) final {
        if (Node* target = getTarget()) move_.apply(*target, delta_ * t);
    }

private:
    Vec2 delta_;
    RelativeMove move_;
};

}  // namespace engine
