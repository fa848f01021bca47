/*
 * Keeps a property name and value as text and hands both to xmlLoader::setProperty on each
 * execute() that finds a target.
 */
#include "framework/events/EventSetProperty.h"

#include "app/core/Macros.h"
#include "engine/scene/Node.h"
#include "framework/core/xmlLoader.h"

void EventSetProperty::execute(NodeExt* owner) {
    engine::Node* target = getTarget(owner);
    if (!target) return;
    xmlLoader::setProperty(target, property_, value_);
}

void EventSetProperty::setParam(const std::string& name, const std::string& value) {
    // These two are stored exactly as given; only parameters passed to the base class go through
    // Macros::parse here.
    if (name == "property")
        property_ = value;
    else if (name == "value")
        value_ = value;
    else
        EventBase::setParam(name, Macros::parse(value));
}

std::string EventSetProperty::getParam(const std::string& name) const {
    if (name == "property") return property_;
    if (name == "value") return value_;
    return {};
}
