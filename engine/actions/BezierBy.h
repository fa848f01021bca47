#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/RelativeMove.h"

namespace engine {

// Moves the target along a cubic Bezier curve whose end and control points are offsets from the
// start; moves running at the same time add up (see RelativeMove).
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}

    const BezierConfig& getConfig() const { return config_; }

    BezierBy* clone() const override { return create(getDuration(), config_); }
    // The same curve travelled backwards.
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The point at progress t of the curve from `from` through c1 and c2 to `to`; exactly `to` at 1.
    static Vec2 point(Vec2 from, Vec2 c1, Vec2 c2, Vec2 to, float t);

private:
    BezierConfig config_;
    RelativeMove move_;
};

}  // namespace engine
