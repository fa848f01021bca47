#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Adds (deltaX, deltaY) degrees to the target's skew angles over the duration.
class SkewBy : public ActionInterval {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    SkewBy(float duration, float deltaX, float deltaY)
        : ActionInterval(duration), deltaX_(deltaX), deltaY_(deltaY) {}

    SkewBy* clone() const override { return create(getDuration(), deltaX_, deltaY_); }
    SkewBy* reverse() const override { return create(getDuration(), -deltaX_, -deltaY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float deltaX_, deltaY_;
    float startX_ = 0, startY_ = 0;
};

}  // namespace engine
