/*
 * Default hooks: left as they are, an action ends after one step.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    // Null lets addAction() accept the action again.
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

}  // namespace engine
