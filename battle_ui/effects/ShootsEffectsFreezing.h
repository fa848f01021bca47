#pragma once

#include "battle_ui/effects/ShootsEffectsElectro.h"

// A block of ice around a frozen target while its ice channel runs: at the target's
// "freezing_pos", scaled by its "freezing_scale", z above the target by the description's "z".
// While it stands the target's "freezing_skin" child shows and, with "hideunit", its "skin" child
// hides; both come back when the block goes.
class ShootsEffectsFreezing : public ShootsEffectsElectro {
public:
    struct Params {
        int z = 2;
        bool hideUnit = true;
        engine::Vec2 anchor{0.5f, 0};
    };
    static ShootsEffectsFreezing* create(Unit* target, const Params& params);

    void onEnter() override;
    void onExit() override;

protected:
    BattleEffect::Channel channel() const override { return BattleEffect::ice; }
    void follow() override;

private:
    void showSkins(bool frozen);

    Params params_;
};
