#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Clips its children to a rectangle in its own space while drawing (a scissor); the node itself
// draws nothing. Clipping is drawing only: input still reaches children outside the rectangle.
class ClippingRectNode : public Node {
public:
    static ClippingRectNode* create();
    static ClippingRectNode* create(const Rect& clippingRegion);

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled) { enabled_ = enabled; }
    bool isClippingEnabled() const { return enabled_; }
    // The region as an axis-aligned box in world space (what the renderer turns into a scissor).
    Rect getClippingRegionInWorld() const { return getNodeToWorldTransform().apply(region_); }

    // Children draw inside a scissor of the region's world box while clipping is on.
    void visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) override;

private:
    Rect region_;
    bool enabled_ = true;
};

}  // namespace engine
