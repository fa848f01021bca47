#pragma once

#include "engine/scene/Sprite.h"

// The splash where a shot landed: a burst of frames near the point, then gone.
class ShootsEffectsBullet : public engine::Sprite {
public:
    static constexpr float kDuration = 0.5f;

    // Scattered around the point: up to 25 across, 12 / "isometricValue" up or down.
    static ShootsEffectsBullet* create(engine::Vec2 point);
    bool init(engine::Vec2 point);
};
