/*
 * Shows a short splash scattered around a landing point. Everything is set up in init, which runs
 * one sequence that plays the frames and then removes the node, so no per-frame update is needed.
 */
#include "battle_ui/effects/ShootsEffectsBullet.h"

#include "app/core/IntrusivePtr.h"
#include "battle/board/GameBoard.h"
#include "battle_ui/effects/effect_helpers.h"
#include "battle_ui/layer/MapDrawOrder.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"

ShootsEffectsBullet* ShootsEffectsBullet::create(engine::Vec2 point) {
    auto effect = make_intrusive<ShootsEffectsBullet>();
    if (!effect->init(point)) return nullptr;
    effect->setGlobalZOrder(MapDrawOrder::bursts);
    return engine::autoreleased(std::move(effect));
}

bool ShootsEffectsBullet::init(engine::Vec2 point) {
    if (!engine::Sprite::init()) return false;
    float dx = effects::randomSigned() * 25;
    // A larger isometric value flattens the scatter: at 2 the splash moves at most 6 up or down.
    float dy = effects::randomSigned() * 12 / GameBoard::isometricValue();
    setPosition(point + engine::Vec2{dx, dy});
    IntrusivePtr<engine::Animation> splash =
        effects::frames("splash::splash1_", 1, 11, 4, ".png", kDuration / 11);
    if (!splash->getFrames().empty()) setSpriteFrame(splash->getFrames().front().get());
    IntrusivePtr<engine::Action> burst = effects::play(splash.get(), false);
    // Without frames there is no burst to wait for; a plain delay takes its place, so that the
    // node still ends after 0.5 s.
    engine::Action* wait = burst ? burst.get() : engine::DelayTime::create(kDuration);
    runAction(engine::Sequence::create({wait, engine::RemoveSelf::create()}));
    return true;
}
