#pragma once

#include <functional>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "framework/nodes/MenuExt.h"

class GameLayer;
class mlMenuItem;

// The icon that announces the next wave at its route's start: it follows its map point (kept
// inside the screen, its arrow turned towards the point), shows after its delay, fills its ring
// over its duration and then starts the wave; a tap starts it early.
class WaveIcon : public MenuExt {
public:
    // (icon, seconds shown before the start, seconds the ring takes)
    using StartWave = std::function<void(WaveIcon*, float elapsed, float duration)>;
    // The icon keeps this far from the screen's left and right edges, and from the top and bottom.
    static constexpr float kMarginX = 150;
    static constexpr float kMarginY = 120;

    static WaveIcon* create(GameLayer* layer, engine::Vec2 point, float delay, float duration,
                            StartWave startWave, unsigned direction);
    bool init(GameLayer* layer, engine::Vec2 point, float delay, float duration, StartWave startWave,
              unsigned direction);

    bool setProperty(const std::string& name, const std::string& value) override;
    using MenuExt::setProperty;
    void update(float dt) override;
    void on_click(engine::Ref* sender);
    // Raises the elapsed time to at least the delay, so the icon shows now.
    void setActive(bool active);

    float getElapsed() const { return elapsed_; }
    float getDelay() const { return delay_; }
    float getDuration() const { return duration_; }
    engine::Vec2 getMapPoint() const { return point_; }
    mlMenuItem* getIcon() const { return icon_.get(); }
    engine::Sprite* getArrow() const { return arrow_.get(); }
    engine::ProgressTimer* getProgress() const { return progress_.get(); }

private:
    void place();
    void startPulse();

    GameLayer* layer_ = nullptr;
    IntrusivePtr<mlMenuItem> icon_;
    IntrusivePtr<engine::Sprite> arrow_;
    IntrusivePtr<engine::ProgressTimer> progress_;
    StartWave startWave_;
    engine::Vec2 point_;
    float elapsed_ = 0;
    float delay_ = 0;
    float duration_ = 0;
    bool progressStarted_ = false;
    bool progressRunning_ = false;
    bool shown_ = false;
    bool forceHide_ = false;
    bool clicked_ = false;
};
