/*
 * Makes the target visible as its whole effect, whatever the progress value, and hands out a Hide
 * as its reverse.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased<Show>();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (Node* target = getTarget()) target->setVisible(true);
}

}  // namespace engine
