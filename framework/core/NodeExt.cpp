/*
 * Gives a scene node its described content: actions, event lists, parameters and components.
 * Loading by path reads and parses the text, hands the root element to xmlLoader and ends with
 * onLoaded(), which passes on to the children. The loadXmlEntity(), loadActions(), loadEvents()
 * and loadParams() methods fill the tables that runEvent() and getAction() later look names up in.
 */
#include "framework/core/NodeExt.h"

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/logging.h"
#include "app/core/node_helpers.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Node.h"
#include "framework/core/Factory.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/xmlLoader.h"

NodeExt::~NodeExt() = default;

NodeExt::Callback NodeExt::get_callback_by_description(const std::string&) {
    return {};
}

void NodeExt::load(const std::string& directory, const std::string& file) {
    // "ui" with "a.xml" gives "ui/a.xml"; an empty directory leaves the file name as it is,
    // without a leading slash.
    if (directory.empty() || directory.back() == '/')
        load(directory + file);
    else
        load(directory + "/" + file);
}

void NodeExt::load(const std::string& path) {
    if (path.empty()) return;
    std::string text = engine::FileUtils::shared().readText(path);
    pugi::xml_document document;
    if (!text.empty() && document.load_buffer(text.data(), text.size())) {
        load(document.document_element());
        return;
    }
    // Reached when the text is empty or does not parse: the node still gets its onLoaded(), just
    // with nothing applied. Only an empty path skips it.
    onLoaded();
}

void NodeExt::load(const pugi::xml_node& element) {
    engine::Node* node = as_node_pointer();
    // Booked and unbooked even when there is nothing to load, so the two calls stay paired. The
    // directory is already unbooked when onLoaded() runs.
    xmlLoader::bookDirectory(this);
    if (node && element) xmlLoader::load(node, element, 0);
    xmlLoader::unbookDirectory(this);
    onLoaded();
}

void NodeExt::onLoaded() {
    engine::Node* node = as_node_pointer();
    if (!node) return;
    // A copy that holds each child, so an onLoaded() further down may add or remove children
    // without upsetting this loop. The walk goes down only through extended nodes: one below a
    // plain node is not reached from here.
    std::vector<IntrusivePtr<engine::Node>> children = node->getChildren();
    for (const auto& child : children)
        if (auto* ext = dynamic_cast<NodeExt*>(child.get())) ext->onLoaded();
}

// True means the tag was taken, even if some component in it was unknown and passed over; false
// leaves the tag to the caller.
bool NodeExt::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "paramcollection") {
        loadParams(element);
        return true;
    }
    if (tag != "components") return false;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        IntrusivePtr<NodeComponent> component = Factory::shared().build<NodeComponent>(child.name());
        if (!component) continue;
        // Runs before the component is given its owner; work that needs getOwner() belongs in
        // onAdded().
        component->load(child);
        addNodeComponent(component.get());
    }
    return true;
}

void NodeExt::loadActions(const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        IntrusivePtr<engine::Action> action = xmlLoader::load_action(child);
        std::string_view text = child.attribute("value").value();
        if (!action && !text.empty() && LoaderProblems::active())
            LoaderProblems::report("the action \"" + std::string(text) + "\" does not parse", child);
        // A null action is stored as well, and replaces an earlier one of the same name;
        // getAction() then gives null for it.
        actions_.insert_or_assign(std::string(child.attribute("name").value()), std::move(action));
    }
}

void NodeExt::loadEvents(const pugi::xml_node& element) {
    for (pugi::xml_node list : element.children()) {
        if (list.type() != pugi::node_element) continue;
        std::string name = Macros::parse(list.attribute("name").value());
        // Creates the list if the name is new, so a list without events still makes runEvent()
        // return true. A name met again adds to the events already there.
        EventsList& events = events_[name];
        for (pugi::xml_node child : list.children()) {
            if (child.type() != pugi::node_element) continue;
            if (IntrusivePtr<EventBase> event = xmlLoader::load_event(child))
                events.push_back(std::move(event));
        }
    }
}

void NodeExt::loadParams(const pugi::xml_node& element) {
    xmlLoader::load_paramcollection(params_, element);
}

bool NodeExt::runEvent(std::string_view name) {
    auto found = events_.find(name);
    if (found == events_.end()) return false;
    // A list that runs itself again on the same node comes back here with the depth raised, and
    // this stops it before the stack runs out. The caller sees the same false as for an unknown
    // name.
    if (eventDepth_ >= kMaxEventDepth) {
        if (!depthLogged_) {
            depthLogged_ = true;
            engine::Node* node = as_node_pointer();
            log_once("event lists nest deeper than %d on node [%s] at list [%.*s]; the run stops",
                     kMaxEventDepth, node ? node->getName().c_str() : "", int(name.size()), name.data());
        }
        return false;
    }
    // The node may lose its last other owner while its list runs.
    IntrusivePtr<engine::Node> hold(as_node_pointer());
    // The list holds its events through the run, even if the run adds to the list of that name.
    ++eventDepth_;
    found->second.execute(this);
    // Done while `hold` still keeps the node, because the member would be gone if the list had
    // dropped the last other owner.
    --eventDepth_;
    return true;
}

IntrusivePtr<engine::Action> NodeExt::getAction(std::string_view name) const {
    auto found = actions_.find(name);
    if (found == actions_.end() || !found->second) return nullptr;
    // The stored action serves as a pattern, and each caller gets a copy of its own to run. The
    // tag is set separately so that the copy can be found by it whatever clone() carries over.
    IntrusivePtr<engine::Action> copy(found->second->clone());
    copy->setTag(found->second->getTag());
    return copy;
}

void NodeExt::setAction(std::string_view name, IntrusivePtr<engine::Action> action) {
    actions_.insert_or_assign(std::string(name), std::move(action));
}

engine::Node* NodeExt::getChildByPath(std::string_view path) {
    return getNodeByPath(as_node_pointer(), path);
}

engine::Node* NodeExt::getChildByPath(const std::vector<int>& tags) {
    return getNodeByTagsPath(as_node_pointer(), tags);
}

void NodeExt::addNodeComponent(NodeComponent* component) {
    if (!component) return;
    // Set before onAdded(), which may therefore use getOwner().
    component->setOwner(this);
    components_.emplace_back(component);
    component->onAdded();
}

void NodeExt::removeComponent(NodeComponent* component) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() != component) continue;
        components_.erase(it);
        // Erasing invalidates the iterator, so the loop must end here. A component that is not in
        // the list changes nothing.
        return;
    }
}

const EventsList* NodeExt::getEventsList(std::string_view name) const {
    auto found = events_.find(name);
    return found == events_.end() ? nullptr : &found->second;
}
