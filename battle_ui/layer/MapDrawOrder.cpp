/*
 * Stamps one global z depth-first on the nodes present now; a null node is skipped.
 */
#include "battle_ui/layer/MapDrawOrder.h"

#include "engine/scene/Node.h"

void MapDrawOrder::set(engine::Node* node, int z) {
    if (!node) return;
    node->setGlobalZOrder(float(z));
    for (const auto& child : node->getChildren())
        if (child) set(child.get(), z);
}
