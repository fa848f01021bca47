/*
 * Encases a unit in a still ice block that follows it through the base class. Entering and leaving
 * the scene switch the unit's skins, so the swap lasts exactly as long as the block is in the
 * scene.
 */
#include "battle_ui/effects/ShootsEffectsFreezing.h"

#include "app/services/ImageManager.h"
#include "battle/units/Unit.h"
#include "battle_ui/effects/effect_helpers.h"
#include "battle_ui/layer/MapDrawOrder.h"

ShootsEffectsFreezing* ShootsEffectsFreezing::create(Unit* target, const Params& params) {
    if (!target) return nullptr;
    auto effect = make_intrusive<ShootsEffectsFreezing>();
    // Must precede init, which calls follow, and follow already reads params_.z.
    effect->params_ = params;
    if (!effect->init(target, effects::unitPoint(*target, "freezing_pos"), nullptr)) return nullptr;
    if (engine::SpriteFrame* block = ImageManager::shared().frameOrImage("images/effects/ice_block.png"))
        effect->setSpriteFrame(block);
    effect->setAnchorPoint(params.anchor);
    effect->setScale(effects::unitFloat(*target, "freezing_scale", 1));
    effect->setGlobalZOrder(MapDrawOrder::ice);
    return engine::autoreleased(std::move(effect));
}

void ShootsEffectsFreezing::onEnter() {
    ShootsEffectsElectro::onEnter();
    showSkins(true);
}

void ShootsEffectsFreezing::onExit() {
    // Runs however the block leaves the scene, by its own clean-up or with its parent, so the
    // normal skin is not left hidden.
    showSkins(false);
    ShootsEffectsElectro::onExit();
}

void ShootsEffectsFreezing::follow() {
    setPosition(target_->getPosition() + offset_);
    setLocalZOrder(target_->getLocalZOrder() + params_.z);
}

void ShootsEffectsFreezing::showSkins(bool frozen) {
    // The same flag guards hiding and restoring, so a skin this block did not hide is left alone.
    if (params_.hideUnit)
        if (engine::Node* skin = target_->getChildByName("skin")) skin->setVisible(!frozen);
    if (engine::Node* skin = target_->getChildByName("freezing_skin")) skin->setVisible(frozen);
}
