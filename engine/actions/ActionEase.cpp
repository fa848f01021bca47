/*
 * Starts, updates and stops the inner action along with this one.
 */
#include "engine/actions/ActionEase.h"

#include "engine/actions/UpdateAction.h"

namespace engine {

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // Once the target is cleared, a repeated stop must not reach the inner action.
    if (getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    updateAction(*inner_, ease(t));
}

}  // namespace engine
