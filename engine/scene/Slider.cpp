/*
 * Keeps a percentage and arranges the bar, progress and ball sprites to match it. Setters and
 * image loaders change state and then call layout(), the one place that positions sprites and
 * picks the visible ball. Touches pass through the listener to dragTo(), which converts a position
 * to a percentage and goes through setPercent() before running the callback.
 */
#include "engine/scene/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider* Slider::create() {
    auto slider = makeRef<Slider>();
    return slider->init() ? autoreleased(std::move(slider)) : nullptr;
}

bool Slider::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // A cancelled drag ends where it is.
    listener_ = TouchListener::forWidget(this, &Slider::onTouchBegan, &Slider::onTouchMoved,
                                         &Slider::onTouchEnded, &Slider::onTouchEnded);
    return true;
}

void Slider::onEnter() {
    listener_->registerOn(this);
    Node::onEnter();
}

void Slider::setFrame(RefPtr<Sprite>& slot, SpriteFrame* frame, Vec2 anchor, int z) {
    // The old sprite must leave the tree before the slot is overwritten, or it would stay as a
    // child that layout() no longer controls.
    if (slot) slot->removeFromParent();
    slot = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!slot) return;
    slot->setAnchorPoint(anchor);
    addChild(slot.get(), z);
}

void Slider::loadBarTexture(SpriteFrame* frame) {
    setFrame(bar_, frame, {0.5f, 0.5f}, 0);
    // The size has to be set before layout(), which derives all positions from it.
    setContentSize(bar_ ? bar_->getContentSize() : Size{});
    layout();
}

void Slider::loadProgressBarTexture(SpriteFrame* frame) {
    // The whole frame is kept because layout() cuts each partial rectangle from it, not from the
    // already shortened sprite.
    progressFrame_ = frame;
    setFrame(progress_, frame, {0, 0.5f}, 1);
    layout();
}

void Slider::loadSlidBallTextures(SpriteFrame* normal, SpriteFrame* pressed, SpriteFrame* disabled) {
    setFrame(ballNormal_, normal, {0.5f, 0.5f}, 2);
    setFrame(ballPressed_, pressed, {0.5f, 0.5f}, 2);
    setFrame(ballDisabled_, disabled, {0.5f, 0.5f}, 2);
    layout();
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    layout();
}

void Slider::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Ends a running drag: onTouchMoved() ignores moves while pressed_ is false, even if the
    // slider is enabled again during the same touch.
    if (!enabled) pressed_ = false;
    layout();
}

void Slider::setPressed(bool pressed) {
    pressed_ = pressed;
    layout();
}

void Slider::layout() {
    Size size = getContentSize();
    float fraction = percent_ / 100.f;
    if (bar_) bar_->setPosition(size.width / 2, size.height / 2);
    if (progress_ && progressFrame_) {
        // Show the left part of the progress image, so it fills without stretching.
        const Rect& full = progressFrame_->rect();
        // A 200 wide image at 25 percent shows its left 50 units.
        Size shown{full.size.width * fraction, full.size.height};
        progress_->setTextureRect({full.origin, shown}, progressFrame_->isRotated(), shown);
        progress_->setPosition(0, size.height / 2);
    }
    Vec2 ballAt{size.width * fraction, size.height / 2};
    // The normal ball also stands in for a pressed or disabled image that was not loaded.
    Sprite* shown = ballNormal_.get();
    if (!enabled_ && ballDisabled_)
        shown = ballDisabled_.get();
    else if (enabled_ && pressed_ && ballPressed_)
        shown = ballPressed_.get();
    for (Sprite* ball : {ballNormal_.get(), ballPressed_.get(), ballDisabled_.get()}) {
        if (!ball) continue;
        ball->setPosition(ballAt);
        ball->setVisible(ball == shown);
    }
}

void Slider::dragTo(const Touch* touch) {
    float width = getContentSize().width;
    if (width <= 0) return;
    float x = convertToNodeSpace(touch->getLocation()).x;
    // Positions beyond the ends are clamped: on a 300 wide bar, x = 100 gives 33 and x = 350 gives
    // 100.
    int percent = int(std::lround(std::clamp(x / width, 0.f, 1.f) * 100));
    if (percent == percent_) return;
    setPercent(percent);
    if (callback_) {
        // The callback may release the slider or replace its callback, so both the slider and the
        // running function are held until the call returns.
        RefPtr<Slider> hold(this);
        Callback callback = callback_;
        callback(this);
    }
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!enabled_) return false;
    // A hidden ancestor hides the slider too, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    bool onBar = getContentRect().containsPoint(convertToNodeSpace(touch->getLocation()));
    // The ball can reach past the bar; at 0 percent it is centred on the bar's left edge.
    bool onBall = ballNormal_ && ballNormal_->getContentRect().containsPoint(
                                     ballNormal_->convertToNodeSpace(touch->getLocation()));
    if (!onBar && !onBall) return false;
    // Pressed before dragTo(), so a callback run by this touch already sees isPressed() as true.
    setPressed(true);
    dragTo(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    if (pressed_) dragTo(touch);
}

void Slider::onTouchEnded(Touch*) {
    setPressed(false);
}

}  // namespace engine
