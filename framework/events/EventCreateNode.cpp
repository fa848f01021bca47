/*
 * Puts a node under the target when the event runs. loadXmlEntity supplies the source: a `node`
 * child is built while the description is read, whereas a `path` child only stores a file name
 * that execute loads on each run. execute then attaches, positions and orders the node, in that
 * sequence.
 */
#include "framework/events/EventCreateNode.h"

#include <climits>
#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "app/core/conversions.h"
#include "framework/core/LoadChain.h"
#include "framework/core/NodeExt.h"
#include "framework/core/xmlLoader.h"

void EventCreateNode::execute(NodeExt* owner) {
    engine::Node* target = getTarget(owner);
    if (!target) return;
    // Adding the node may run its event lists, which may build nodes again: one chain of loads.
    LoadChain chain(path_.empty() ? std::string_view("createnode") : std::string_view(path_));
    if (!chain.allowed()) return;
    // The prototype wins over the path. This local reference also keeps the node alive should
    // event lists run by addChild remove it again.
    IntrusivePtr<engine::Node> node = prototype_;
    if (!node && !path_.empty()) node = xmlLoader::load_node(path_, "", 0);
    if (!node || node->getParent()) return;
    target->addChild(node.get());
    if (positioning_) {
        engine::Node* ownerNode = owner ? owner->as_node_pointer() : nullptr;
        engine::Vec2 base = ownerNode ? ownerNode->getPosition() : engine::Vec2{};
        node->setPosition(base + node->getPosition() + offset_);
    }
    // Comes after positioning because it needs the final Y. With an additional order of 10 and Y
    // 250.5, -240.5 is truncated to -240. Doubles keep the subtraction from overflowing an int.
    double z = std::trunc(double(additionalZOrder_) - double(node->getPositionY()));
    // Clamped first, since converting an out-of-range double to int is undefined.
    node->setLocalZOrder(z >= INT_MAX ? INT_MAX : z <= INT_MIN ? INT_MIN : int(z));
}

void EventCreateNode::setParam(const std::string& name, const std::string& value) {
    if (name == "additionalzorder")
        additionalZOrder_ = strToInt(value);
    else if (name == "posinfo_offset")
        offset_ = strToPoint(value);
    else if (name == "posinfo_method")
        positioning_ = value != "nothing";
    else
        EventBase::setParam(name, value);
}

std::string EventCreateNode::getParam(const std::string& name) const {
    if (name == "additionalzorder") return toStr(additionalZOrder_);
    if (name == "posinfo_offset") return toStr(offset_);
    if (name == "posinfo_method") return positioning_ ? "default" : "nothing";
    return {};
}

void EventCreateNode::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "node")
        prototype_ = xmlLoader::load_node(element, "", 0);
    else if (tag == "path")
        path_ = element.attribute("file").value();
}
