#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Changes the target's skew angles (degrees) from their values at the start to (skewX, skewY).
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    SkewTo(float duration, float skewX, float skewY) : ActionInterval(duration), endX_(skewX), endY_(skewY) {}

    SkewTo* clone() const override { return create(getDuration(), endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 0, startY_ = 0;
    float endX_, endY_;
};

}  // namespace engine
