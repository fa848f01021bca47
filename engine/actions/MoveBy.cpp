/*
 * Creates offset moves and begins their RelativeMove at each start, before update applies the
 * offset covered so far.
 */
#include "engine/actions/MoveBy.h"

#include "engine/core/RefPtr.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    move_.begin(*target);
}

}  // namespace engine
