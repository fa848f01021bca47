#pragma once

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "engine/scene/Sprite.h"

class Unit;

// A bolt from a source unit to a target unit for its lifetime: every frame it stands at the
// source point, turns towards the target point and stretches over the distance between them.
class ShootsEffectsLighting : public engine::Sprite {
public:
    // The animation may be null; without frames the bolt keeps its scale.
    static ShootsEffectsLighting* create(Unit* source, Unit* target, engine::Vec2 sourceOffset,
                                         engine::Vec2 targetOffset, float lifetime,
                                         engine::Action* animation);
    bool init(Unit* source, Unit* target, engine::Vec2 sourceOffset, engine::Vec2 targetOffset,
              float lifetime, engine::Action* animation);

    void update(float dt) override;
    float getLifetime() const { return lifetime_; }

private:
    void stretch();

    IntrusivePtr<Unit> target_;
    IntrusivePtr<Unit> source_;
    float lifetime_ = 0;
    engine::Vec2 sourceOffset_;
    engine::Vec2 targetOffset_;
};
