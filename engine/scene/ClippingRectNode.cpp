#include "engine/scene/ClippingRectNode.h"

namespace engine {

ClippingRectNode* ClippingRectNode::create() {
    return create(Rect{});
}

ClippingRectNode* ClippingRectNode::create(const Rect& clippingRegion) {
    auto node = RefPtr<ClippingRectNode>::adopt(new ClippingRectNode);
    if (!node->init()) return nullptr;
    node->setClippingRegion(clippingRegion);
    return autoreleased(std::move(node));
}

}  // namespace engine
