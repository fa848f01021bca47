#pragma once

#include "app/core/ParamCollection.h"
#include "engine/scene/Sprite.h"

class Unit;

// A beam from the shooter's muzzle to the target's body that flares and fades within 0.2 s. The
// muzzle is the description's "position" + k by the shooter's facing (k = 1 at 135, 2 at 225,
// 3 at 315, else 0).
class ShootsEffectLaser : public engine::Sprite {
public:
    static constexpr float kDuration = 0.2f;

    static ShootsEffectLaser* create(Unit* shooter, Unit* target, const ParamCollection& description);
    bool init(Unit* shooter, Unit* target, const ParamCollection& description);

    // The key of the start offset for a facing.
    static const char* positionKey(int facing);
};
