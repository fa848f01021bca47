#pragma once

#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Geometry.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/Layer.h"

namespace engine {
class KeyboardListener;
class MouseListener;
class Touch;
}  // namespace engine

// A layer that is a large map: its position is the pan and its scale the zoom. The owning screen
// feeds it touches; it keeps the map inside the visible area and the zoom between the scale at
// which the content fills that area (times the lower-scale factor) and the maximum scale.
// The pointer near an edge (when hovering is on) and the arrow keys pan it at the velocity.
class Scroller : public engine::Layer {
public:
    // Finger travel (units) beyond which a gesture is a scroll, not a tap.
    static constexpr float kMoveThreshold = 50;

    static Scroller* create();
    bool init() override;

    // Also the layer's content size.
    void setContent(const engine::Size& size);
    void setVisibled(const engine::Size& size);
    void setMaxScale(float scale) { maxScale_ = scale; }
    void setScaleLower(float factor) { scaleLower_ = factor; }
    // Units per second of edge and keyboard panning.
    void setVelocity(float velocity) { velocity_ = velocity; }
    // Width of the edge band that starts hover panning.
    void setBorder(float border) { border_ = border; }
    // Pinch zoom on or off.
    void enableScroller(bool enabled) { pinchEnabled_ = enabled; }
    // Both are fitted; the layer takes them at the next update.
    void setScrollPosition(const engine::Vec2& position);
    void setScrollScale(float scale);
    void setVisibledSizeScale(float scale);
    void enableMouseHover();
    void disableMouseHover();

    void touchesBegan(const std::vector<engine::Touch*>& touches);
    void touchesMoved(const std::vector<engine::Touch*>& touches);
    // True when the gesture scrolled; callers treat a false answer as a tap.
    bool touchesEnded(const std::vector<engine::Touch*>& touches);
    bool touchesCancelled(const std::vector<engine::Touch*>& touches);

    engine::Vec2 fitPosition(engine::Vec2 position) const;
    float fitScale(float scale) const;
    // Zooms to `scale` (fitted) keeping `anchor` (a point in the parent's space) where it is.
    void setScroll(float scale, engine::Vec2 anchor);

    const engine::Vec2& getScrollPosition() const { return scrollPosition_; }
    float getScrollScale() const { return scrollScale_; }
    const engine::Size& getContent() const { return content_; }
    const engine::Size& getVisibled() const { return visible_; }
    float getMaxScale() const { return maxScale_; }
    float getScaleLower() const { return scaleLower_; }
    int getTouchState() const { return state_; }
    bool isMoved() const { return moved_; }
    bool isMouseHoverEnabled() const { return hoverEnabled_; }

    void onEnter() override;
    void update(float dt) override;

private:
    struct Finger {
        int id = -1;
        engine::Vec2 location;
    };

    Finger* finger(int id);
    bool liftFingers(const std::vector<engine::Touch*>& touches);
    void onPointer(engine::Vec2 location);
    void onKey(engine::KeyCode key, bool pressed);

    Finger fingers_[2];
    int state_ = 0;
    engine::Vec2 panStart_;
    float startDistance_ = 0;
    float lastDistance_ = 0;
    engine::Vec2 scrollPosition_;
    float scrollScale_ = 1;
    engine::Size visible_;
    float visibleScale_ = 1;
    engine::Size content_;
    float maxScale_ = 2;
    float scaleLower_ = 1;
    float velocity_ = 300;
    float border_ = 20;
    engine::Vec2 hoverVelocity_;
    engine::Vec2 keyVelocity_;
    bool pinchEnabled_ = false;
    bool moved_ = false;
    bool hoverEnabled_ = false;
    IntrusivePtr<engine::MouseListener> mouse_;
    IntrusivePtr<engine::KeyboardListener> keyboard_;
};
