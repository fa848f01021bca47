/*
 * Places the target by blending between a start recorded when the action begins and a fixed end.
 */
#include "engine/actions/MoveTo.h"

#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so the same action can run again from a new place.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (Node* target = getTarget())
        target->setPosition({std::lerp(start_.x, end_.x, t), std::lerp(start_.y, end_.y, t)});
}

}  // namespace engine
