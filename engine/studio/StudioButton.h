#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

class Label;
class Sprite;
class Touch;
class TouchListener;

// The push button of editor scene files: a background image per state, a click callback and its
// own single-touch listener (bound to the node, swallowing), so it works anywhere in a tree
// without a menu. A press that starts on the button and is released on it clicks; while the
// finger is off the button it shows its normal state. Disabled or hidden buttons (the button or
// any ancestor hidden) take no touches.
//
// The background fills the content size, which follows the normal image until the content size
// is set. Without a pressed image the pressed state is the normal image darkened; without a
// disabled image the disabled state is the normal image greyed. Anchor (0.5, 0.5) by default.
class StudioButton : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static StudioButton* create();
    bool init() override;

    void setNormalImage(SpriteFrame* frame);
    void setPressedImage(SpriteFrame* frame);
    void setDisabledImage(SpriteFrame* frame);
    SpriteFrame* getNormalImage() const { return normal_.get(); }
    SpriteFrame* getPressedImage() const { return pressed_.get(); }
    SpriteFrame* getDisabledImage() const { return disabled_.get(); }
    // The sprite that shows the state image.
    Sprite* getBackground() const { return background_.get(); }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressedNow_; }
    // The sender is the button.
    void setClickCallback(Callback callback) { callback_ = std::move(callback); }
    bool hasClickCallback() const { return bool(callback_); }
    // The onclick name of the file, kept so code can bind callbacks later (StudioLoader::bindCallbacks).
    void setCallbackName(std::string name) { callbackName_ = std::move(name); }
    const std::string& getCallbackName() const { return callbackName_; }
    // The title: a label centred on the button, made by the first title call (system font
    // "Arial", size 20).
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    // The font rule of StudioLoader::setLabelFont; false when the font cannot be opened.
    bool setTitleFont(const std::string& font, float size);
    void setTitleColor(const Color3B& color);
    // Null until a title call made it.
    Label* getTitleLabel() const { return title_.get(); }

    // Whether a world point falls on the content rectangle (edges included).
    bool hitTest(Vec2 worldPoint) const;

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    bool isShownInTree() const;
    void setPressed(bool pressed);
    void refresh();
    Label& title();

    RefPtr<SpriteFrame> normal_;
    RefPtr<SpriteFrame> pressed_;
    RefPtr<SpriteFrame> disabled_;
    RefPtr<Sprite> background_;
    RefPtr<Label> title_;
    RefPtr<TouchListener> listener_;
    Callback callback_;
    std::string callbackName_;
    bool enabled_ = true;
    bool pressedNow_ = false;
    bool tracking_ = false;
    bool sizeSet_ = false;
};

}  // namespace engine
