#pragma once

#include "app/core/IntrusivePtr.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class Touch;
}

// The bookkeeping of a screen that scrolls one node by itself with a finger: which touch drags
// it, how far that touch moved in the node's parent space (screen units divided by the scales of
// the node's ancestors), and the clamp that keeps the node covering the visible area.
class ScrollTouchInfo : public engine::Ref {
public:
    static IntrusivePtr<ScrollTouchInfo> create(engine::Node* node);
    explicit ScrollTouchInfo(engine::Node* node) : node_(node) {}

    engine::Node* getNode() const { return node_.get(); }
    void setNode(engine::Node* node) { node_ = node; }

    // The product of the absolute X scales of the node and all its ancestors.
    float totalScale() const;
    // Units of the node's parent space per screen unit: |node scale| / total scale (1 when the
    // total is 0, so a collapsed ancestor gives a usable clamp rather than infinities).
    float screenToParent() const;

    // The clamped position for the node: on each axis at most 0 and at least
    // (|visible| - |content on screen|) in the parent's units; 0 wins when the content is smaller.
    engine::Vec2 fitPosition(engine::Vec2 position, engine::Size visible) const;

    // The first finger down drags; others are ignored. False when the touch was not taken.
    bool touchBegan(const engine::Touch* touch);
    // The shift of the tracked touch since its last event, in the parent's space; zero for others.
    engine::Vec2 touchMoved(const engine::Touch* touch);
    void touchEnded(const engine::Touch* touch);
    bool isTouched() const { return touchId_ >= 0; }
    int getTouchId() const { return touchId_; }
    // The last shift touchMoved() gave, for inertia once the finger lifts.
    engine::Vec2 getLastShift() const { return lastShift_; }

private:
    IntrusivePtr<engine::Node> node_;
    int touchId_ = -1;
    engine::Vec2 lastLocation_;
    engine::Vec2 lastShift_;
};
