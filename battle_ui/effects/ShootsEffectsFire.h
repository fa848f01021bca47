#pragma once

#include "battle_ui/effects/ShootsEffectsElectro.h"

// Flames on a burning target, at its "fire_pos" and scaled by its "fire_scale", while its fire
// channel runs; they also go out when the target starts dying.
class ShootsEffectsFire : public ShootsEffectsElectro {
public:
    static ShootsEffectsFire* create(Unit* target, engine::Action* animation);

protected:
    bool isFinished() const override;
    BattleEffect::Channel channel() const override { return BattleEffect::fire; }
};
