/*
 * Draws a button from one background sprite and an optional title, and turns a tracked touch into
 * a click. Setters and touch handlers change the state fields, and refresh() then derives the
 * frame, tint, position and scale from them. tracking_ says that a touch began here and is not
 * over, while pressedNow_ says that the button looks pressed, so a finger can slide off and back
 * on within one press. init() must succeed before any setter is used, because refresh() needs the
 * background.
 */
#include "engine/studio/StudioButton.h"

#include "engine/runtime/TouchListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioLoader.h"

namespace engine {

namespace {

constexpr Color3B kPressedTint{180, 180, 180};
constexpr Color3B kDisabledTint{128, 128, 128};

}  // namespace

StudioButton* StudioButton::create() {
    auto button = makeRef<StudioButton>();
    return button->init() ? autoreleased(std::move(button)) : nullptr;
}

bool StudioButton::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    background_ = Sprite::create();
    if (!background_) return false;
    addChild(background_.get(), -1);
    listener_ = TouchListener::forWidget(this, &StudioButton::onTouchBegan, &StudioButton::onTouchMoved,
                                         &StudioButton::onTouchEnded, &StudioButton::onTouchCancelled);
    return true;
}

void StudioButton::setNormalImage(SpriteFrame* frame) {
    normal_ = frame;
    // Calls the base version because the override would set sizeSet_, and later normal images
    // could then no longer resize the button.
    if (frame && !sizeSet_) Node::setContentSize(frame->originalSize());
    refresh();
}

void StudioButton::setPressedImage(SpriteFrame* frame) {
    pressed_ = frame;
    refresh();
}

void StudioButton::setDisabledImage(SpriteFrame* frame) {
    disabled_ = frame;
    refresh();
}

Label& StudioButton::title() {
    if (!title_) {
        title_ = Label::createWithSystemFont("", "Arial", 20, {}, TextHAlign::Center, TextVAlign::Center);
        title_->setAnchorPoint({0.5f, 0.5f});
        addChild(title_.get(), 1);
        // Centres the new label, since refresh() skips the title while there is none.
        refresh();
    }
    return *title_;
}

void StudioButton::setTitleText(const std::string& text) {
    title().setString(text);
}

const std::string& StudioButton::getTitleText() const {
    static const std::string none;
    return title_ ? title_->getString() : none;
}

bool StudioButton::setTitleFont(const std::string& font, float size) {
    return StudioLoader::setLabelFont(title(), font, size);
}

void StudioButton::setTitleColor(const Color3B& color) {
    title().setColor(color);
}

void StudioButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) setPressed(false);
    // setPressed() returns early when the button was not pressed, so the enabled or disabled look
    // still has to be applied here.
    refresh();
}

bool StudioButton::hitTest(Vec2 worldPoint) const {
    return getContentRect().containsPoint(convertToNodeSpace(worldPoint));
}

void StudioButton::setContentSize(const Size& size) {
    sizeSet_ = true;
    Node::setContentSize(size);
    refresh();
}

void StudioButton::onEnter() {
    listener_->registerOn(this);
    Node::onEnter();
}

void StudioButton::onExit() {
    // Forgets a press in progress; otherwise tracking_ would stay set and onTouchBegan() would
    // refuse the next touch after the button is entered again.
    tracking_ = false;
    setPressed(false);
    Node::onExit();
}

bool StudioButton::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool StudioButton::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked, so one press gives at most one click.
    if (tracking_ || !enabled_ || !isShownInTree() || !hitTest(touch->getLocation())) return false;
    tracking_ = true;
    setPressed(true);
    return true;
}

void StudioButton::onTouchMoved(Touch* touch) {
    if (tracking_) setPressed(hitTest(touch->getLocation()));
}

void StudioButton::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    setPressed(false);
    // Checked again because setEnabled(false) during a press leaves tracking_ set, and the finger
    // may have been lifted outside the button.
    if (!enabled_ || !hitTest(touch->getLocation()) || !callback_) return;
    // The callback may remove the button, replace its own callback or drop the last reference.
    RefPtr<StudioButton> hold(this);
    // Runs a copy, so replacing callback_ from inside the call does not destroy the function that
    // is executing.
    Callback callback = callback_;
    callback(this);
}

void StudioButton::onTouchCancelled(Touch*) {
    tracking_ = false;
    setPressed(false);
}

void StudioButton::setPressed(bool pressed) {
    if (pressed == pressedNow_) return;
    pressedNow_ = pressed;
    refresh();
}

// Disabled takes precedence over pressed. The normal frame is the fallback in both states, and a
// tint marks the state only when its own image is absent.
void StudioButton::refresh() {
    SpriteFrame* frame = normal_.get();
    Color3B tint = Color3B::white();
    if (!enabled_) {
        if (disabled_)
            frame = disabled_.get();
        else
            tint = kDisabledTint;
    } else if (pressedNow_) {
        if (pressed_)
            frame = pressed_.get();
        else
            tint = kPressedTint;
    }
    if (background_->getSpriteFrame() != frame) background_->setSpriteFrame(frame);
    background_->setColor(tint);
    const Size& size = getContentSize();
    // Read after the frame is set, because the sprite's content size comes from the frame.
    Size image = background_->getContentSize();
    background_->setPosition(size.width / 2, size.height / 2);
    if (title_) title_->setPosition(size.width / 2, size.height / 2);
    // Stretches each axis on its own: a 100 x 50 image on a 200 x 50 button gets scales 2 and 1. A
    // zero image size keeps scale 1 and avoids a division by zero.
    background_->setScale(image.width > 0 ? size.width / image.width : 1,
                          image.height > 0 ? size.height / image.height : 1);
}

}  // namespace engine
