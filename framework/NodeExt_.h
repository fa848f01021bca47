#pragma once

#include "engine/scene/Node.h"
#include "framework/NodeExt.h"

// A plain node that a description can give actions, events, parameters and components.
class NodeExt_ : public engine::Node, public NodeExt {
public:
    static NodeExt_* create() {
        auto node = engine::RefPtr<NodeExt_>::adopt(new NodeExt_);
        return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
    }
    bool init() override { return engine::Node::init() && NodeExt::init(); }
    engine::Node* as_node_pointer() override { return this; }
};
