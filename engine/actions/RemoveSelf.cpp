/*
 * Detaches the target from its parent as its whole effect, ignoring the progress value passed to
 * update.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

void RemoveSelf::update(float) {
    if (Node* target = getTarget()) target->removeFromParent(cleanup_);
}

}  // namespace engine
