#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A horizontal slider: a bar, a progress bar filled from the left up to the percentage, and a
// ball at the percentage (normal, pressed and disabled images). A touch on the bar or the ball
// claims the touch, presses the ball and jumps to that spot; dragging moves it along the bar.
// The callback runs whenever a touch changes the percentage (not when code sets it).
// Content size = the bar's size; anchor (0.5, 0.5).
class Slider : public Node {
public:
    using Callback = std::function<void(Slider* sender)>;

    static Slider* create();
    bool init() override;

    void loadBarTexture(SpriteFrame* frame);
    void loadProgressBarTexture(SpriteFrame* frame);
    void loadSlidBallTextures(SpriteFrame* normal, SpriteFrame* pressed = nullptr,
                              SpriteFrame* disabled = nullptr);

    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }

    Sprite* getBarSprite() const { return bar_.get(); }
    Sprite* getProgressBarSprite() const { return progress_.get(); }
    Sprite* getBallSprite() const { return ballNormal_.get(); }
    Sprite* getBallPressedSprite() const { return ballPressed_.get(); }
    Sprite* getBallDisabledSprite() const { return ballDisabled_.get(); }

    void onEnter() override;

protected:
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);

private:
    void setFrame(RefPtr<Sprite>& slot, SpriteFrame* frame, Vec2 anchor, int z);
    void layout();
    void dragTo(const Touch* touch);
    void setPressed(bool pressed);

    RefPtr<Sprite> bar_;
    RefPtr<Sprite> progress_;
    RefPtr<Sprite> ballNormal_;
    RefPtr<Sprite> ballPressed_;
    RefPtr<Sprite> ballDisabled_;
    RefPtr<SpriteFrame> progressFrame_;
    RefPtr<TouchListener> listener_;
    Callback callback_;
    int percent_ = 0;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace engine
