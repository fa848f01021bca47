#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "app/core/ParamCollection.h"
#include "engine/actions/Action.h"
#include "framework/core/EventsList.h"
#include "framework/core/NodeComponent.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine

// What makes an engine node scriptable from a description: named actions, named event lists, a
// parameter collection and components. Combined with an engine node class as a second base; the
// scene loader reaches a node's own loading through these hooks.
class NodeExt {
public:
    using Callback = std::function<void(engine::Ref* sender)>;
    // Event lists that run each other nest at most this deep on one node.
    static constexpr int kMaxEventDepth = 16;

    // The same object seen as an engine node; null when the combination is not a node.
    virtual engine::Node* as_node_pointer() = 0;
    // The callback a description names ("close", "runevent:..."), or an empty one when this node
    // does not know it; the loader then asks the next node out on the loading stack.
    virtual Callback get_callback_by_description(const std::string& description);
    virtual ~NodeExt();

    virtual bool init() { return true; }
    // directory + "/" + file (no "/" added after an empty directory or one that ends with it).
    virtual void load(const std::string& directory, const std::string& file);
    // An empty path loads nothing; a missing file loads nothing but still sends onLoaded().
    virtual void load(const std::string& path);
    virtual void load(const pugi::xml_node& element);
    // Sent once a load started at depth 0 has finished; passed on to the extended children.
    virtual void onLoaded();
    // Offered every property before the loader's own table (macro-expanded value); true = taken.
    virtual bool setProperty(int id, const std::string& value) { return false; }
    // Offered the properties the loader's table did not take (value as written); true = taken.
    virtual bool setProperty(const std::string& name, const std::string& value) { return false; }
    // "paramcollection" and "components"; true when the node read the element.
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);
    // A later action of the same name replaces the earlier one (a null action too).
    virtual void loadActions(const pugi::xml_node& element);
    // Lists of the same name accumulate across elements and files, in load order.
    virtual void loadEvents(const pugi::xml_node& element);

    void loadParams(const pugi::xml_node& element);
    // False for an unknown list, and beyond kMaxEventDepth nested runs on this node (logged once).
    bool runEvent(std::string_view name);
    // Run a clone, never the stored action.
    IntrusivePtr<engine::Action> getAction(std::string_view name) const;
    // Replaces (or adds) the stored action of that name.
    void setAction(std::string_view name, IntrusivePtr<engine::Action> action);
    engine::Node* getChildByPath(std::string_view path);
    engine::Node* getChildByPath(const std::vector<int>& tags);
    ParamCollection& getParamCollection() { return params_; }
    const ParamCollection& getParamCollection() const { return params_; }
    void addNodeComponent(NodeComponent* component);
    void removeComponent(NodeComponent* component);
    const std::vector<IntrusivePtr<NodeComponent>>& getComponents() const { return components_; }
    const EventsList* getEventsList(std::string_view name) const;

private:
    std::vector<IntrusivePtr<NodeComponent>> components_;
    std::map<std::string, EventsList, std::less<>> events_;
    std::map<std::string, IntrusivePtr<engine::Action>, std::less<>> actions_;
    ParamCollection params_;
    int eventDepth_ = 0;
    bool depthLogged_ = false;
};
