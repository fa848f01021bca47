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

protected:
    // What a drag tells, with touch locations in world space; the defaults tell the observers.
    virtual void onDragBegan(engine::Vec2 start);
    virtual void onDragMoved(engine::Vec2 touch);
    virtual void onDragEnded(engine::Vec2 touch);
    // Cards keep the offset at which the finger took them (the target starts at the item's
    // position, not under the finger), and a press is still followed, as a tap, while dragging
    // is off.
    void setGrabWhereTouched(bool enabled) { grabWhereTouched_ = enabled; }
    void setTapWhileDragDisabled(bool enabled) { tapWhileDragDisabled_ = enabled; }

private:
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch, bool cancelled);
    engine::Vec2 inParent(engine::Vec2 world) const;
    void finishDrag(engine::Vec2 touch);

    IntrusivePtr<engine::TouchListener> listener_;
    bool listening_ = false;
    bool dragEnabled_ = true;
    bool grabWhereTouched_ = false;
    bool tapWhileDragDisabled_ = false;
    bool dragging_ = false;
    int touchId_ = -1;
    // The target when the touch began: the drag threshold is measured from it.
    engine::Vec2 start_;
    engine::Vec2 target_;
    engine::Vec2 startTouch_;
    engine::Vec2 lastTouch_;
    ObServer<DraggableItem, DragObserver> dragBegan_;
    ObServer<DraggableItem, MoveObserver> dragMoved_;
    ObServer<DraggableItem, DragObserver> dragEnded_;
};
