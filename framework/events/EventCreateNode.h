#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "framework/core/EventBase.h"

// Adds a node to the target: a prototype read once from a child element `node` (added again only
// once it has left its parent), or a node read anew from the file of a child `path`. Placed at the
// owner's position + its own + "posinfo_offset" (unless "posinfo_method" is "nothing"), and
// drawn in front of nodes higher on the screen: local z = "additionalzorder" - its Y.
class EventCreateNode : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;
    void loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

private:
    engine::Vec2 offset_;
    bool positioning_ = true;
    IntrusivePtr<engine::Node> prototype_;
    std::string path_;
    int additionalZOrder_ = 0;
};
