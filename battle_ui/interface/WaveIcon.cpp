/*
 * Shows where a wave will come from and starts it on a click or when its countdown runs out. init
 * builds the icon, ring and arrow hidden; update then places them each frame, shows them after the
 * delay and advances the ring. Both ways of starting meet in on_click, which calls the given
 * callback at most once. One clock, elapsed_, drives the delay and the countdown, and it keeps
 * running while the icon is hidden by force.
 */
#include "battle_ui/interface/WaveIcon.h"

#include <algorithm>
#include <cmath>

#include "app/core/conversions.h"
#include "app/services/Config.h"
#include "app/services/ImageManager.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/scene/GameScene.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RateEase.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "framework/menus/mlMenuItem.h"

namespace {

constexpr float kPulseSeconds = 0.5f;
constexpr float kPulseScale = 1.15f;
constexpr float kPi = 3.14159265f;

std::string gameSceneImage(const std::string& file) {
    return Config::shared().get("resourceGameSceneFolder") + file;
}

engine::Action* pulse(engine::ActionInterval* step) {
    auto* eased = engine::EaseInOut::create(step, 2);
    return engine::RepeatForever::create(engine::Sequence::create({eased, eased->reverse()}));
}

}  // namespace

WaveIcon* WaveIcon::create(GameLayer* layer, engine::Vec2 point, float delay, float duration,
                           StartWave startWave, unsigned direction) {
    // The local reference owns the icon until init succeeds; on failure it frees the icon and the
    // caller gets null.
    auto icon = make_intrusive<WaveIcon>();
    return icon->init(layer, point, delay, duration, std::move(startWave), direction)
               ? engine::autoreleased(std::move(icon))
               : nullptr;
}

bool WaveIcon::init(GameLayer* layer, engine::Vec2 point, float delay, float duration, StartWave startWave,
                    unsigned direction) {
    if (!MenuExt::init()) return false;
    layer_ = layer;
    point_ = point;
    delay_ = delay;
    duration_ = duration;
    startWave_ = std::move(startWave);
    setPosition({0, 0});

    // Directions above 3 use the last picture: 7 loads wave_direction3.png.
    std::string image = gameSceneImage("wave_direction" + std::to_string(std::min(direction, 3u)) + ".png");
    icon_ = mlMenuItem::create(image, image, image, [this](engine::Ref* sender) { on_click(sender); });
    icon_->setName("icon");
    addChild(icon_.get(), 1);
    // The ring is optional: without its picture progress_ stays null and the countdown still runs
    // on elapsed_.
    if (engine::Sprite* ring = ImageManager::shared().sprite(gameSceneImage("wave_progress.png"))) {
        progress_ = engine::ProgressTimer::create(ring);
        progress_->setType(engine::ProgressTimer::Type::Radial);
        progress_->setPercentage(0);
        icon_->addChild(progress_.get(), 1);
        progress_->setPosition({icon_->getContentSize().width / 2, icon_->getContentSize().height / 2});
    }
    arrow_ = ImageManager::shared().sprite(gameSceneImage("wave_arrow.png"));
    // An empty sprite stands in for a missing picture, so startPulse and place can use arrow_
    // without a check.
    if (!arrow_) arrow_ = engine::Sprite::create();
    arrow_->setName("arrow");
    addChild(arrow_.get(), 0);
    setVisible(false);
    startPulse();
    place();
    scheduleUpdate();
    return true;
}

void WaveIcon::startPulse() {
    // At least 1, so the arrow's step is not zero for a picture without height.
    float half = std::max(icon_->getContentSize().height / 2, 1.f);
    icon_->runAction(pulse(engine::ScaleTo::create(kPulseSeconds, kPulseScale)));
    arrow_->runAction(pulse(engine::MoveBy::create(kPulseSeconds, {half, 0})));
}

bool WaveIcon::setProperty(const std::string& name, const std::string& value) {
    if (name == "forcehide") {
        forceHide_ = strTo<bool>(value);
        return true;
    }
    return MenuExt::setProperty(name, value);
}

// The icon sits at its map point kept inside the margins; the arrow, placed beside it on the
// side of the true point, turns towards that point.
void WaveIcon::place() {
    engine::Node* objects = layer_ ? layer_->getObjectsNode() : nullptr;
    engine::Vec2 target = objects ? objects->convertToWorldSpace(point_) : point_;
    engine::Size visible = engine::Director::instance().getVisibleSize();
    // The inner max keeps the upper bound from falling below the lower one on a small screen,
    // which std::clamp requires. If the margin were 50 and the width 1000, a target at x 1200
    // would put the icon at 950 and the arrow to its right.
    engine::Vec2 clamped{std::clamp(target.x, kMarginX, std::max(kMarginX, visible.width - kMarginX)),
                         std::clamp(target.y, kMarginY, std::max(kMarginY, visible.height - kMarginY))};
    icon_->setPosition(clamped);
    engine::Vec2 towards = target - clamped;
    // A point inside the margins leaves no offset, and the arrow then points right. An offset
    // straight up gives an angle of 90 degrees and a rotation of -90.
    float angle = towards.x == 0 && towards.y == 0 ? 0 : std::atan2(towards.y, towards.x);
    float reach = icon_->getContentSize().width / 2 + arrow_->getContentSize().width / 2;
    arrow_->setPosition(clamped + engine::Vec2{std::cos(angle), std::sin(angle)} * reach);
    // Rotation runs clockwise; the arrow's picture points right.
    arrow_->setRotation(-angle * 180 / kPi);
}

void WaveIcon::update(float dt) {
    // Repeated each frame because the map may move under the icon.
    place();
    bool visible = elapsed_ > delay_ && !forceHide_;
    if (visible != shown_) {
        shown_ = visible;
        setVisible(visible);
        if (visible) GameScene::dispatchTutorialEvent("level_show_wave_icon");
    }
    if (visible && !progressStarted_) {
        progressStarted_ = true;
        // A duration of 0 or less shows a full ring and starts no countdown, so the icon waits for
        // a click.
        if (duration_ > 0) {
            progressRunning_ = true;
        } else if (progress_) {
            progress_->setPercentage(100);
        }
    } else if (progressRunning_) {
        // With a duration of 10, a frame of 0.05 seconds adds 0.5 percent. The ring is display
        // only; the start is decided by elapsed_, so a delay of 0.1 leads to a start at about
        // 10.1.
        float percent = std::min(100.f, (progress_ ? progress_->getPercentage() : 0) + dt / duration_ * 100);
        if (progress_) progress_->setPercentage(percent);
        if (elapsed_ - delay_ >= duration_) {
            progressRunning_ = false;
            on_click(this);
            // The callback may have removed this icon, so no member may be touched after the
            // click.
            return;
        }
    }
    elapsed_ += dt;
}

void WaveIcon::on_click(engine::Ref*) {
    // One start per icon: the wave may already be on its way from another icon or a tap.
    if (clicked_) return;
    clicked_ = true;
    // Keeps the icon alive until the callback returns, even if the callback drops the other
    // references to it.
    IntrusivePtr<WaveIcon> hold(this);
    if (startWave_) startWave_(this, elapsed_ - delay_, duration_);
}

void WaveIcon::setActive(bool active) {
    // Skips what is left of the delay without shortening a countdown already under way; passing
    // false changes nothing. As update needs elapsed_ to exceed delay_, the icon appears one
    // update later.
    if (active) elapsed_ = std::max(elapsed_, delay_);
}
