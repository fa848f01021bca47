/*
 * Interpolates each scale axis from its value at start to that value times its factor.
 */
#include "engine/actions/ScaleBy.h"

#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) return nullptr;
    // A factor of 4 reverses to 0.25.
    return create(getDuration(), 1 / factorX_, 1 / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// The path is linear: a start of 2 with factor 3 passes 4 at t = 0.5 and ends at 6.
void ScaleBy::update(float t) {
    if (Node* target = getTarget())
        target->setScale(std::lerp(startX_, startX_ * factorX_, t),
                         std::lerp(startY_, startY_ * factorY_, t));
}

}  // namespace engine
