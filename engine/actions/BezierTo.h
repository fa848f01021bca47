#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace engine {

// Moves the target along a cubic Bezier curve from where it is at the start through two control
// points to an end point, all absolute, ending exactly on the end point.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}

    const BezierConfig& getConfig() const { return config_; }

    BezierTo* clone() const override { return create(getDuration(), config_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierConfig config_;
    Vec2 start_;
};

}  // namespace engine
