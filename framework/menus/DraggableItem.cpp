/*
 * Follows one finger from its touch to its release, cancel or the item's exit, and tells a tap
 * from a drag. touchId_ holds that finger, -1 for none, and events of other fingers are ignored.
 * Moves shift target_ in parent space, update() eases the item towards it, and finishDrag() closes
 * the gap. init() must run before setEnabled(), which uses the listener made there.
 */
#include "framework/menus/DraggableItem.h"

#include <algorithm>

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"

DraggableItem* DraggableItem::create() {
    auto item = make_intrusive<DraggableItem>();
    return item->init() ? engine::autoreleased(std::move(item)) : nullptr;
}

bool DraggableItem::init() {
    if (!mlMenuItem::init()) return false;
    listener_ = engine::TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t, false); };
    listener_->onTouchCancelled = [this](engine::Touch* t) { onTouchEnded(t, true); };
    return true;
}

void DraggableItem::setEnabled(bool enabled, bool runEvents) {
    auto& input = engine::Director::instance().getInputDispatcher();
    if (enabled && !listener_->isRegistered())
        input.addListenerWithSceneGraphPriority(listener_.get(), this);
    else if (!enabled && listener_->isRegistered())
        input.removeListener(listener_.get());
    listening_ = enabled;
    if (runEvents) runEvent(enabled ? "enabled" : "disabled");
}

void DraggableItem::runVisible(bool visible) {
    runEvent(visible ? "show" : "hide");
}

engine::Vec2 DraggableItem::inParent(engine::Vec2 world) const {
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

bool DraggableItem::onTouchBegan(engine::Touch* touch) {
    if (touchId_ != -1 || (!dragEnabled_ && !tapWhileDragDisabled_)) return false;
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!hitTest(touch->getLocation())) return false;
    touchId_ = touch->getId();
    startTouch_ = lastTouch_ = touch->getLocation();
    // Decides what stays under the finger: with the item at x 100 and the touch at x 110, grabbing
    // where touched starts the target at 100 and keeps the offset of 10, otherwise it starts at
    // 110.
    start_ = grabWhereTouched_ ? getPosition() : inParent(touch->getLocation());
    target_ = start_;
    // Raised by one while held; onTouchEnded() or onExit() takes the one back.
    setLocalZOrder(getLocalZOrder() + 1);
    return true;
}

void DraggableItem::onTouchMoved(engine::Touch* touch) {
    if (touch->getId() != touchId_ || !dragEnabled_) return;
    lastTouch_ = touch->getLocation();
    // Both points are converted before subtracting, so the parent's own position cancels out and
    // its scale still counts.
    target_ += inParent(touch->getLocation()) - inParent(touch->getPreviousLocation());
    // In parent units the limit is about 14.1: a shift of 14 (196) is still a tap, 15 (225) is a
    // drag.
    if (!dragging_ && start_.distanceSquared(target_) > kDragDistanceSquared) {
        dragging_ = true;
        scheduleUpdate();
        onDragBegan(startTouch_);
    }
    if (dragging_) onDragMoved(touch->getLocation());
}

void DraggableItem::onDragBegan(engine::Vec2) {
    dragBegan_.pushevent(this);
}

void DraggableItem::onDragMoved(engine::Vec2 touch) {
    dragMoved_.pushevent(this, touch);
}

void DraggableItem::onDragEnded(engine::Vec2) {
    dragEnded_.pushevent(this);
}

void DraggableItem::onTouchEnded(engine::Touch* touch, bool cancelled) {
    if (touch->getId() != touchId_) return;
    // Observers or the click may drop the last other reference to the item.
    IntrusivePtr<DraggableItem> hold(this);
    // Cleared before the callbacks, so an onExit() they cause does not lower the order a second
    // time.
    touchId_ = -1;
    setLocalZOrder(getLocalZOrder() - 1);
    if (dragging_)
        finishDrag(touch->getLocation());
    else if (!cancelled && hitTest(touch->getLocation()))
        onTap();
}

void DraggableItem::finishDrag(engine::Vec2 touch) {
    dragging_ = false;
    unscheduleUpdate();
    setPosition(target_);
    onDragEnded(touch);
}

void DraggableItem::onTap() {
    activate();
}

void DraggableItem::update(float dt) {
    engine::Vec2 position = getPosition();
    // A frame of 0.016 s covers 0.32 of the gap; from 0.05 s on the share is capped at 1, so the
    // item never passes the target.
    setPosition(position + (target_ - position) * std::min(1.f, kFollowRate * dt));
}

// A drag cut short by leaving the screen still lands where the finger was.
void DraggableItem::onExit() {
    if (touchId_ != -1) {
        touchId_ = -1;
        setLocalZOrder(getLocalZOrder() - 1);
        if (dragging_) finishDrag(lastTouch_);
    }
    mlMenuItem::onExit();
}
