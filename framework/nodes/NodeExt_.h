#pragma once

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

// A plain node that a description can give actions, events, parameters and components.
class NodeExt_ : public engine::Node, public NodeExt {
public:
    static NodeExt_* create() {
        auto node = make_intrusive<NodeExt_>();
        return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
    }
    bool init() override { return engine::Node::init() && NodeExt::init(); }
    engine::Node* as_node_pointer() override { return this; }
};
