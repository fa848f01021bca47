#pragma once

#include <functional>
#include <string>

#include <pugixml.hpp>

namespace engine {
class Node;
class Ref;
}  // namespace engine

// The extended node as the scene loader sees it: the hooks through which a node combined with
// this class (as a second base) takes part in its own loading. The extended node classes give
// these hooks their behaviour; the loader only calls them.
class NodeExt {
public:
    using Callback = std::function<void(engine::Ref* sender)>;

    // The same object seen as an engine node; null when the combination is not a node.
    virtual engine::Node* as_node_pointer() = 0;
    // The callback a description names ("close", "runevent:..."), or an empty one when this node
    // does not know it; the loader then asks the next node out on the loading stack.
    virtual Callback get_callback_by_description(const std::string& description) = 0;
    virtual ~NodeExt() = default;

    // Sent once a load started at depth 0 has finished.
    virtual void onLoaded() = 0;
    // Offered every property before the loader's own table (macro-expanded value); true = taken.
    virtual bool setProperty(int id, const std::string& value) = 0;
    // Offered the properties the loader's table did not take (value as written); true = taken.
    virtual bool setProperty(const std::string& name, const std::string& value) = 0;
    // A child element the loader does not know; true when the node read it.
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) = 0;
    // The `actions` and `events` child elements of its description.
    virtual void loadActions(const pugi::xml_node& element) = 0;
    virtual void loadEvents(const pugi::xml_node& element) = 0;
};
