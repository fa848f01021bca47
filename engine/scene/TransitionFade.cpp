/*
 * Covers a change of scene with a colour layer whose opacity climbs to full at the halfway point
 * and drops back to zero. update() advances the clock and the curtain, and visit() reads the same
 * progress to pick the scene underneath, so the swap falls where the curtain is opaque. Once
 * handedOver_ is set, onExit() and cleanup() leave the incoming scene alone.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/runtime/Director.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* incoming, Scene* outgoing, Color3B color) {
    auto transition = makeRef<TransitionFade>();
    return transition->initWithScenes(duration, incoming, outgoing, color)
               ? autoreleased(std::move(transition))
               : nullptr;
}

bool TransitionFade::initWithScenes(float duration, Scene* incoming, Scene* outgoing, Color3B color) {
    if (!incoming || !Scene::init()) return false;
    in_ = incoming;
    out_ = outgoing;
    duration_ = std::max(0.f, duration);
    curtain_ = LayerColor::create({color.r, color.g, color.b, 0});
    addChild(curtain_.get());
    return true;
}

float TransitionFade::getProgress() const {
    return duration_ > 0 ? std::min(1.f, elapsed_ / duration_) : 1.f;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    if (!in_->isRunning()) in_->onEnter();
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (handedOver_) return;
    elapsed_ += dt;
    float p = getProgress();
    // Adding 0.5 rounds instead of truncating: p = 0.25 gives 127.5 + 0.5 = 128, and p = 0.5 gives
    // 255.
    curtain_->setOpacity(std::uint8_t(255 * (p < 0.5f ? p * 2 : (1 - p) * 2) + 0.5f));
    if (p < 1) return;
    // Set before the director call, so an onExit() or cleanup() during it does not take down the
    // incoming scene.
    handedOver_ = true;
    unscheduleUpdate();
    Director::instance().finishTransition(this, in_.get());
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (!handedOver_ && in_->isRunning()) in_->onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (!handedOver_) in_->cleanup();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) {
    Scene* shown = getProgress() < 0.5f ? out_.get() : in_.get();
    if (shown) shown->visit(renderer, parentWorld, parentDirty);
    Scene::visit(renderer, parentWorld, parentDirty);
}

}  // namespace engine
