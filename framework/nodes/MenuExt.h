#pragma once

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Menu.h"
#include "framework/core/NodeExt.h"

// A menu that a description can give actions, events, parameters and components.
class MenuExt : public engine::Menu, public NodeExt {
public:
    static MenuExt* create() {
        auto node = make_intrusive<MenuExt>();
        return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
    }
    bool init() override { return engine::Menu::init() && NodeExt::init(); }
    engine::Node* as_node_pointer() override { return this; }
};
