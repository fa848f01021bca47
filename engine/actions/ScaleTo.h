/*
 * Scales a node to absolute values, interpolating each axis separately from the scale sampled at
 * start.
 */
#pragma once

#include <cmath>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

namespace engine {

// Scales the target from its scale at the start to (scaleX, scaleY), ending exactly on it.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {
        tween_ = Tween::ScaleTo;
    }

    float getEndScaleX() const { return endX_; }
    float getEndScaleY() const { return endY_; }

    ScaleTo* clone() const override { return create(getDuration(), endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float t) final {
        Node* target = getTarget();
        if (!target) return;
        // std::lerp returns the end value exactly at t = 1 and extrapolates past it: from 1 to 3,
        // t = 1.5 gives 4.
        const float x = std::lerp(startX_, endX_, t), y = std::lerp(startY_, endY_, t);
        // The qualified call goes straight to Node's own setScale; other nodes take the ordinary
        // call, so that a subclass's version can run.
        if (target->isPlainNode())
            target->Node::setScale(x, y);
        else
            target->setScale(x, y);
    }

private:
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

}  // namespace engine
