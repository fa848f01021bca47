#pragma once

#include <functional>
#include <type_traits>

#include "app/core/IntrusivePtr.h"
#include "app/core/ObServer.h"
#include "engine/runtime/TouchListener.h"
#include "framework/menus/mlMenuItem.h"

// A button that follows a finger: a touch that stays within a small distance of where it began
// is a tap, a longer one drags the item, which eases after the finger each frame and lands
// exactly under it when the finger lifts. Listens to touches only while enabled.
class DraggableItem : public mlMenuItem {
public:
    using DragObserver = std::function<void(DraggableItem* item)>;
    using MoveObserver = std::function<void(DraggableItem* item, engine::Vec2 touch)>;
    // A drag begins once the squared distance from the touch's start passes this.
    static constexpr float kDragDistanceSquared = 200;
    // The share of the way to the finger covered per second.
    static constexpr float kFollowRate = 20;

    static DraggableItem* create();
    bool init() override;

    // Attaches or removes the touch listener; with runEvents, runs "enabled" or "disabled".
    void setEnabled(bool enabled, bool runEvents);
    using mlMenuItem::setEnabled;
    bool isDragListening() const { return listening_; }
    void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
    bool isDragEnabled() const { return dragEnabled_; }
    // Runs "show" or "hide".
    void runVisible(bool visible);
    bool isDragging() const { return dragging_; }
    engine::Vec2 getTargetPosition() const { return target_; }

    // A touch that began and ended on the item without dragging: a click.
    virtual void onTap();
    void update(float dt) override;
    void onExit() override;

    ObServer<DraggableItem, DragObserver>& observerDragBegan() { return dragBegan_; }
    ObServer<DraggableItem, MoveObserver>& observerDragMoved() { return dragMoved_; }
    ObServer<DraggableItem, DragObserver>& observerDragEnded() { return dragEnded_; }

private:
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch, bool cancelled);
    engine::Vec2 inParent(engine::Vec2 world) const;
    void finishDrag();

    IntrusivePtr<engine::TouchListener> listener_;
    bool listening_ = false;
    bool dragEnabled_ = true;
    bool dragging_ = false;
    int touchId_ = -1;
    engine::Vec2 start_;
    engine::Vec2 target_;
    ObServer<DraggableItem, DragObserver> dragBegan_;
    ObServer<DraggableItem, MoveObserver> dragMoved_;
    ObServer<DraggableItem, DragObserver> dragEnded_;
};
