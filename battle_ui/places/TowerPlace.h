#pragma once

#include "battle/level/TowerPlaseDef.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

// A place on the map where a tower can be built.
class TowerPlace : public engine::Node, public NodeExt {
public:
    engine::Node* as_node_pointer() override { return this; }
};
