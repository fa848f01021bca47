#pragma once

#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

// The head-up layer of one battle layer: touches to the map, the card piles, the heroes menu, the
// wave icons, the time-rate buttons and the back key.
class GameInterface : public engine::Node, public NodeExt {
public:
    engine::Node* as_node_pointer() override { return this; }
};
