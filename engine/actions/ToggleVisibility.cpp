/*
 * Inverts the target's current visible flag on each update call, so a second call undoes the
 * first.
 */
#include "engine/actions/ToggleVisibility.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}

void ToggleVisibility::update(float) {
    if (Node* target = getTarget()) target->setVisible(!target->isVisible());
}

}  // namespace engine
