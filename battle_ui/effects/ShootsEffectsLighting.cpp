/*
 * Draws a bolt as one sprite pinned to the source and stretched to the target. init sets the
 * anchor and first frame before the first stretch, which depends on both; update then repeats the
 * stretch until the lifetime runs out. Time alone ends the bolt, and the held references keep both
 * units readable if they leave the map meanwhile.
 */
#include "battle_ui/effects/ShootsEffectsLighting.h"

#include <cmath>

#include "battle/units/Unit.h"
#include "battle_ui/layer/MapDrawOrder.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"

namespace {

// The first frame of a frame animation, so that the bolt has its width before the first step.
engine::SpriteFrame* firstFrame(engine::Action* action) {
    auto* forever = dynamic_cast<engine::RepeatForever*>(action);
    // Looks through one RepeatForever, which is how the built-in frames arrive. Other kinds of
    // action, and null, give no frame.
    auto* animate = dynamic_cast<engine::Animate*>(forever ? forever->getInner() : action);
    if (!animate || !animate->getAnimation() || animate->getAnimation()->getFrames().empty()) return nullptr;
    return animate->getAnimation()->getFrames().front().get();
}

}  // namespace

ShootsEffectsLighting* ShootsEffectsLighting::create(Unit* source, Unit* target, engine::Vec2 sourceOffset,
                                                     engine::Vec2 targetOffset, float lifetime,
                                                     engine::Action* animation) {
    auto effect = make_intrusive<ShootsEffectsLighting>();
    if (!effect->init(source, target, sourceOffset, targetOffset, lifetime, animation)) return nullptr;
    effect->setGlobalZOrder(MapDrawOrder::bolts);
    return engine::autoreleased(std::move(effect));
}

bool ShootsEffectsLighting::init(Unit* source, Unit* target, engine::Vec2 sourceOffset,
                                 engine::Vec2 targetOffset, float lifetime, engine::Action* animation) {
    if (!source || !target || !engine::Sprite::init()) return false;
    source_ = source;
    target_ = target;
    sourceOffset_ = sourceOffset;
    targetOffset_ = targetOffset;
    lifetime_ = lifetime;
    // The middle of the left edge is the pivot, so turning and stretching leave the source end in
    // place.
    setAnchorPoint({0, 0.5f});
    if (engine::SpriteFrame* frame = firstFrame(animation)) setSpriteFrame(frame);
    if (animation) runAction(animation);
    stretch();
    scheduleUpdate();
    return true;
}

void ShootsEffectsLighting::update(float dt) {
    lifetime_ -= dt;
    if (lifetime_ <= 0) {
        removeFromParent();
        return;
    }
    stretch();
}

void ShootsEffectsLighting::stretch() {
    engine::Vec2 from = source_->getPosition() + sourceOffset_;
    engine::Vec2 to = target_->getPosition() + targetOffset_;
    engine::Vec2 along = to - from;
    setPosition(from);
    // atan2 measures counter-clockwise in radians, while the sprite turns clockwise in degrees,
    // hence the sign: a target straight above gives 90 and a rotation of -90.
    setRotation(-std::atan2(along.y, along.x) * 180.f / float(M_PI));
    // A bolt without frames has no width to stretch.
    float width = getContentSize().width;
    // Only the length changes, not the thickness: a distance of 300 with a frame 100 wide gives a
    // scale of 3.
    if (width > 0) setScaleX(along.length() / width);
}
