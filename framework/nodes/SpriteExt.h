#pragma once

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Sprite.h"
#include "framework/core/NodeExt.h"

// A sprite that a description can give actions, events, parameters and components.
class SpriteExt : public engine::Sprite, public NodeExt {
public:
    static SpriteExt* create() {
        auto node = make_intrusive<SpriteExt>();
        return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
    }
    bool init() override { return engine::Sprite::init() && NodeExt::init(); }
    engine::Node* as_node_pointer() override { return this; }
};
