#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Multiplies the target's scale at the start by (factorX, factorY) over the duration.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY)
        : ActionInterval(duration), factorX_(factorX), factorY_(factorY) {}

    float getFactorX() const { return factorX_; }
    float getFactorY() const { return factorY_; }

    ScaleBy* clone() const override { return create(getDuration(), factorX_, factorY_); }
    // The inverse factors; null for a zero factor, which cannot be undone.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float factorX_, factorY_;
    float startX_ = 1, startY_ = 1;
};

}  // namespace engine
