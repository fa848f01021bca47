#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/RelativeMove.h"

namespace engine {

// Moves the target by an offset in `jumps` parabolic hops of the given height (up, whatever the
// direction of travel); moves running at the same time add up (see RelativeMove). No jumps (or a
// negative count) is a straight move.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {}

    JumpBy* clone() const override { return create(getDuration(), delta_, height_, jumps_); }
    JumpBy* reverse() const override { return create(getDuration(), -delta_, height_, jumps_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The height of the hops above the straight line at progress t.
    static float hop(float t, float height, int jumps);

private:
    Vec2 delta_;
    float height_;
    int jumps_;
    RelativeMove move_;
};

}  // namespace engine
