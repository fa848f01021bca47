/*
 * A single step applies update(1) and finishes.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set first, so a restart within update() stays pending.
    done_ = true;
    update(1);
}

}  // namespace engine
