/*
 * Switches the target's visibility off, with Show as the reverse.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

ActionInstant* Hide::reverse() const {
    // Makes the target visible even if it was already hidden before this action ran.
    return Show::create();
}

void Hide::update(float) {
    if (Node* target = getTarget()) target->setVisible(false);
}

}  // namespace engine
