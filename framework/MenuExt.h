#pragma once

#include "engine/scene/Menu.h"
#include "framework/NodeExt.h"

// A menu that a description can give actions, events, parameters and components.
class MenuExt : public engine::Menu, public NodeExt {
public:
    static MenuExt* create() {
        auto node = engine::RefPtr<MenuExt>::adopt(new MenuExt);
        return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
    }
    bool init() override { return engine::Menu::init() && NodeExt::init(); }
    engine::Node* as_node_pointer() override { return this; }
};
