/*
 * Passes start, stop and progress on to an inner action that runs on a fixed node; the node given
 * to startWithTarget only marks this action as running.
 */
#include "engine/actions/TargetedAction.h"

#include <algorithm>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return target && action ? createAutoreleased<TargetedAction>(target, action) : nullptr;
}

// Reads the duration from `action`, which therefore must not be null; create checks that first. A
// negative duration counts as 0.
TargetedAction::TargetedAction(Node* target, FiniteTimeAction* action)
    : ActionInterval(std::max(action->getDuration(), 0.f)), forcedTarget_(target), inner_(action) {}

TargetedAction::~TargetedAction() = default;

TargetedAction* TargetedAction::clone() const {
    // The copy gets its own inner action but acts on the same node.
    return createAutoreleased<TargetedAction>(forcedTarget_.get(), inner_->clone());
}

void TargetedAction::startWithTarget(Node* target) {
    if (getTarget()) stop();
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(forcedTarget_.get());
}

void TargetedAction::stop() {
    if (getTarget()) inner_->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    if (!getTarget()) return;
    // An instant inner action has one effect, applied when the whole action ends.
    if (inner_->getDuration() > 0 || t >= 1) inner_->update(t);
}

}  // namespace engine
