/*
 * Builds the action and samples the target's rotation at start, the base to which update adds its
 * share of the angle.
 */
#include "engine/actions/RotateBy.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

}  // namespace engine
