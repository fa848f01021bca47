/*
 * Starts or stops an owner's action on a node. The parameters are kept as plain text, and execute
 * looks up both the action and the target through the owner each time it runs. A state other than
 * "run" or "stop" does nothing.
 */
#include "framework/events/EventAction.h"

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

void EventAction::execute(NodeExt* owner) {
    if (!owner) return;
    // A copy of the stored action, with its tag.
    IntrusivePtr<engine::Action> action = owner->getAction(action_);
    engine::Node* target = getTarget(owner);
    if (!action || !target) return;
    if (state_ == "run") {
        target->runAction(action.get());
    } else if (state_ == "stop") {
        // The copy fetched above never ran; it only supplies the tag by which the running one is
        // found.
        target->stopActionByTag(action->getTag());
    }
}

void EventAction::setParam(const std::string& name, const std::string& value) {
    if (name == "action")
        action_ = value;
    else if (name == "state")
        state_ = value;
    else
        EventBase::setParam(name, value);
}

std::string EventAction::getParam(const std::string& name) const {
    if (name == "action") return action_;
    if (name == "state") return state_;
    return {};
}

void EventStopAllAction::execute(NodeExt* owner) {
    if (engine::Node* target = getTarget(owner)) target->stopAllActions();
}
