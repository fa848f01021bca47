#pragma once

#include "app/core/IntrusivePtr.h"
#include "battle/damage/BattleEffect.h"
#include "engine/actions/Action.h"
#include "engine/scene/Sprite.h"

class Unit;

// A spark that sits on its target, at an offset from it, while the target's electro channel runs.
// It follows the target every frame and removes itself once the target has left the scene, has
// no health left or its channel has ended. Fire and freezing follow the same way.
class ShootsEffectsElectro : public engine::Sprite {
public:
    // The animation may be null (the sprite then shows nothing).
    static ShootsEffectsElectro* create(Unit* target, engine::Vec2 offset, engine::Action* animation);
    bool init(Unit* target, engine::Vec2 offset, engine::Action* animation);

    void update(float dt) override;
    Unit* getTarget() const { return target_.get(); }
    engine::Vec2 getOffset() const { return offset_; }

protected:
    // The clean-up test.
    virtual bool isFinished() const;
    virtual BattleEffect::Channel channel() const { return BattleEffect::electro; }
    // Where it stands and which z it takes, once per frame.
    virtual void follow();

    IntrusivePtr<Unit> target_;
    engine::Vec2 offset_;
};
