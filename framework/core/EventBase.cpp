/*
 * Makes events by type name, gathers their target settings from parameters and works out on
 * request which node an event acts on.
 */
#include "framework/core/EventBase.h"

#include "app/core/IntrusivePtr.h"
#include "app/core/conversions.h"
#include "app/core/split.h"
#include "framework/core/Factory.h"
#include "framework/core/NodeExt.h"
#include "framework/core/loader_services.h"

IntrusivePtr<EventBase> EventBase::create(std::string_view type) {
    return Factory::shared().build<EventBase>(type);
}

void EventBase::setParam(const std::string& name, const std::string& value) {
    if (name == "targettags") {
        std::vector<std::string> pieces;
        split(pieces, value, ',');
        // Adds to the tags already there: "3,7" followed by a second "5" gives the path 3, 7, 5.
        for (const std::string& piece : pieces) targetTags_.push_back(strToInt(piece));
    } else if (name == "target") {
        targetPath_ = value;
    } else {
        showMessageBox("unknown param :" + name, "EventBase");
    }
}

engine::Node* EventBase::getTarget(NodeExt* owner) const {
    if (!owner) return nullptr;
    if (!targetTags_.empty()) return owner->getChildByPath(targetTags_);
    if (!targetPath_.empty()) return owner->getChildByPath(targetPath_);
    // With neither tags nor a path, the target is the owner itself.
    return owner->as_node_pointer();
}
