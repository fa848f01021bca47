/*
 * Wraps the normal node visit in a renderer scissor push and pop, so what the subtree submits in
 * between is clipped to the region's world box.
 */
#include "engine/scene/ClippingRectNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingRectNode* ClippingRectNode::create() {
    return create(Rect{});
}

ClippingRectNode* ClippingRectNode::create(const Rect& clippingRegion) {
    auto node = makeRef<ClippingRectNode>();
    if (!node->init()) return nullptr;
    node->setClippingRegion(clippingRegion);
    return autoreleased(std::move(node));
}

void ClippingRectNode::visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) {
    if (!enabled_ || !isVisible()) {
        Node::visit(renderer, parentWorld, parentDirty);
        return;
    }
    // Push and pop use the same global Z and must stay paired around the visit.
    renderer.pushScissor((parentWorld * getNodeToParentTransform()).apply(region_), getGlobalZOrder());
    Node::visit(renderer, parentWorld, parentDirty);
    renderer.popScissor(getGlobalZOrder());
}

}  // namespace engine
