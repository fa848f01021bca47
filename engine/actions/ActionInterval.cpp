/*
 * Resets a timed action's clock, and answers time queries from the manager's entry while it runs
 * the action, otherwise from the action's own fields.
 */
#include "engine/actions/ActionInterval.h"

#include "engine/actions/ActionManager.h"

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

float ActionInterval::getElapsed() const {
    const ActionManager::Entry* entry = ActionManager::timing(*this);
    return entry ? entry->elapsed : elapsed_;
}

bool ActionInterval::isFirstTick() const {
    const ActionManager::Entry* entry = ActionManager::timing(*this);
    // Masking the paused bit keeps a paused, unstepped action (0x81) on its first tick.
    return entry ? (entry->state & ~ActionManager::kPaused) == ActionManager::kTimedFirst : firstTick_;
}

}  // namespace engine
