#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Ref.h"

namespace engine {
class Node;
}
class NodeExt;

// One verb of an event list: loaded from a description (its attributes are parameters) and run
// on the node whose list runs. "targettags" (appended, comma-separated) and "target" (a node
// path) choose the node it acts on; the tags win when both are given.
class EventBase : public engine::Ref {
public:
    // Null for a type the factory does not know or that is not an event.
    static IntrusivePtr<EventBase> create(std::string_view type);

    ~EventBase() override = default;
    // The factory's creation step; events need none.
    bool init() { return true; }
    virtual void execute(NodeExt* owner) = 0;
    // An unknown name is shown to the description's author and otherwise ignored.
    virtual void setParam(const std::string& name, const std::string& value);
    // "" for names the event does not know.
    virtual std::string getParam(const std::string& name) const = 0;
    virtual void loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {}
    // Null when a step of the tags or path fails.
    virtual engine::Node* getTarget(NodeExt* owner) const;
    virtual const std::vector<int>& getTagsToTarget() const { return targetTags_; }
    virtual void setTagsToTarget(const std::vector<int>& tags) { targetTags_ = tags; }
    virtual const std::string& getPathToTarget() const { return targetPath_; }
    virtual void setPathToTarget(const std::string& path) { targetPath_ = path; }

private:
    std::vector<int> targetTags_;
    std::string targetPath_;
};
