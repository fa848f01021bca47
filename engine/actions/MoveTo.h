#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace engine {

// Moves the target in a straight line from where it is at the start to a point, ending exactly on it.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo(float duration, const Vec2& position) : ActionInterval(duration), end_(position) {}

    const Vec2& getEnd() const { return end_; }

    MoveTo* clone() const override { return create(getDuration(), end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 end_;
};

}  // namespace engine
