/*
 * Keeps a sprite attached to a unit without being its child, by copying the unit's position and z
 * every frame. Derived effects reuse init and update and vary the virtual isFinished, channel and
 * follow.
 */
#include "battle_ui/effects/ShootsEffectsElectro.h"

#include "battle/units/Unit.h"
#include "battle_ui/layer/MapDrawOrder.h"

ShootsEffectsElectro* ShootsEffectsElectro::create(Unit* target, engine::Vec2 offset,
                                                   engine::Action* animation) {
    auto effect = make_intrusive<ShootsEffectsElectro>();
    if (!effect->init(target, offset, animation)) return nullptr;
    effect->setGlobalZOrder(MapDrawOrder::sparks);
    return engine::autoreleased(std::move(effect));
}

bool ShootsEffectsElectro::init(Unit* target, engine::Vec2 offset, engine::Action* animation) {
    if (!target || !engine::Sprite::init()) return false;
    target_ = target;
    offset_ = offset;
    if (animation) runAction(animation);
    // Places the sprite at once, so it is right before the first update. As this calls a virtual
    // method, whatever an override reads must be set before init.
    follow();
    scheduleUpdate();
    return true;
}

void ShootsEffectsElectro::update(float dt) {
    if (isFinished()) {
        removeFromParent();
        // Removal may drop the last reference to this object, so nothing may touch it afterwards.
        return;
    }
    follow();
}

bool ShootsEffectsElectro::isFinished() const {
    // The held reference keeps the target readable even after it has left the scene.
    return !target_->getScene() || target_->getCurrentHealth() <= 0 ||
           target_->getEffect().running(channel()).time <= 0;
}

void ShootsEffectsElectro::follow() {
    setPosition(target_->getPosition() + offset_);
    // Just in front of its unit, as units sort by their own z.
    setLocalZOrder(target_->getLocalZOrder() + 1);
}
