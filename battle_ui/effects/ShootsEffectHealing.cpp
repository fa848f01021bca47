/*
 * Builds a healing sprite that needs no care after it is added to a parent: its own actions
 * animate, move, fade and remove it. create() calls init() and then sets the global draw order, so
 * a caller of init() alone does not get that order. init() picks the picture from the image or the
 * sparkle frames, then starts the frame animation beside the rise and fade.
 */
#include "battle_ui/effects/ShootsEffectHealing.h"

#include "app/core/IntrusivePtr.h"
#include "app/services/ImageManager.h"
#include "battle/units/Unit.h"
#include "battle_ui/effects/effect_helpers.h"
#include "battle_ui/layer/MapDrawOrder.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RateEase.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"

namespace {

// Gives null for names other than "blue" and "red", and init() then plays no frames. Nineteen
// frames share kDuration, about 0.053 seconds each.
IntrusivePtr<engine::Animation> sparkles(const std::string& animation) {
    constexpr int kFrames = 19;
    if (animation == "blue")
        return effects::frames("healing.blue::hill_blue_00", 1, kFrames, 1, ".png",
                               ShootsEffectHealing::kDuration / kFrames);
    if (animation == "red")
        return effects::frames("healing.red::hill_red00", 1, kFrames, 1, ".png",
                               ShootsEffectHealing::kDuration / kFrames);
    return nullptr;
}

}  // namespace

ShootsEffectHealing* ShootsEffectHealing::create(Unit* target, const std::string& image,
                                                 const std::string& animation) {
    auto effect = make_intrusive<ShootsEffectHealing>();
    if (!effect->init(target, image, animation)) return nullptr;
    effect->setGlobalZOrder(MapDrawOrder::healing);
    return engine::autoreleased(std::move(effect));
}

bool ShootsEffectHealing::init(Unit* target, const std::string& image, const std::string& animation) {
    if (!target || !engine::Sprite::init()) return false;
    if (!image.empty())
        if (engine::SpriteFrame* frame = ImageManager::shared().frameOrImage(image)) setSpriteFrame(frame);
    setAnchorPoint({0.5f, 0});
    if (IntrusivePtr<engine::Animation> frames = sparkles(animation)) {
        // The first frame is shown at once only when the image gave none, so the sprite has a
        // picture before the animation advances.
        if (!frames->getFrames().empty() && !getSpriteFrame())
            setSpriteFrame(frames->getFrames().front().get());
        if (IntrusivePtr<engine::Action> play = effects::play(frames.get(), false)) runAction(play.get());
    }
    // The position is read once, so the sparkles do not follow a unit that walks on.
    setPosition(target->getPosition());
    setLocalZOrder(kZOrder);
    setOpacity(0);
    engine::Action* rise = engine::EaseInOut::create(engine::MoveBy::create(kDuration, {0, 20}), 2);
    // The steps add up to 0.2 + 0.6 + 0.2 = 1 second, the same as kDuration; change them together,
    // or the rise and the fade end at different times.
    engine::Action* fade =
        engine::Sequence::create({engine::FadeTo::create(0.2f, 255), engine::DelayTime::create(0.6f),
                                  engine::FadeTo::create(0.2f, 0)});
    runAction(engine::Sequence::create({engine::Spawn::create({rise, fade}), engine::RemoveSelf::create()}));
    return true;
}
