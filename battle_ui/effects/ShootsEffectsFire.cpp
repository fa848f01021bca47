/*
 * Builds flames on the base class's following and clean-up, adding the target's own offset and
 * scale and an earlier end when the unit enters its death state.
 */
#include "battle_ui/effects/ShootsEffectsFire.h"

#include "battle/units/Unit.h"
#include "battle_ui/effects/effect_helpers.h"
#include "battle_ui/layer/MapDrawOrder.h"

ShootsEffectsFire* ShootsEffectsFire::create(Unit* target, engine::Action* animation) {
    // unitPoint dereferences the target before init could reject null.
    if (!target) return nullptr;
    auto effect = make_intrusive<ShootsEffectsFire>();
    if (!effect->init(target, effects::unitPoint(*target, "fire_pos"), animation)) return nullptr;
    effect->setScale(effects::unitFloat(*target, "fire_scale", 1));
    effect->setGlobalZOrder(MapDrawOrder::fire);
    return engine::autoreleased(std::move(effect));
}

bool ShootsEffectsFire::isFinished() const {
    return ShootsEffectsElectro::isFinished() || target_->isState(MachineUnit::state_death);
}
