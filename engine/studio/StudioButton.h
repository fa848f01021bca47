#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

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

    RefPtr<SpriteFrame> normal_;
    RefPtr<SpriteFrame> pressed_;
    RefPtr<SpriteFrame> disabled_;
    RefPtr<Sprite> background_;
    RefPtr<TouchListener> listener_;
    Callback callback_;
    bool enabled_ = true;
    bool pressedNow_ = false;
    bool tracking_ = false;
    bool sizeSet_ = false;
};

}  // namespace engine
