/*
 * Forwards execution to the node getTarget() finds from the owner; a null target or one that is no
 * NodeExt is skipped.
 */
#include "framework/events/EventRunEvent.h"

#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

void EventRunEvent::execute(NodeExt* owner) {
    if (auto* target = dynamic_cast<NodeExt*>(getTarget(owner))) target->runEvent(event_);
}

void EventRunEvent::setParam(const std::string& name, const std::string& value) {
    if (name == "event")
        event_ = value;
    else
        EventBase::setParam(name, value);
}

// Names the base class takes read back empty.
std::string EventRunEvent::getParam(const std::string& name) const {
    return name == "event" ? event_ : std::string();
}
