#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace engine {

// Jumps from where the target is at the start to a point in `jumps` hops of the given height,
// ending exactly on the point.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : ActionInterval(duration), end_(position), height_(height), jumps_(jumps) {}

    JumpTo* clone() const override { return create(getDuration(), end_, height_, jumps_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 end_;
    float height_;
    int jumps_;
};

}  // namespace engine
