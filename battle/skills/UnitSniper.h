#pragma once

#include "app/core/IntrusivePtr.h"
#include "battle/damage/BattleEffect.h"
#include "battle/skills/UnitSkill.h"
#include "battle/units/Unit.h"
#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

// Waits, aims at a creep in range with a mark on it, fires one shot with its own effect, cools
// down and lets the target go.
class UnitSniper : public UnitSkill {
public:
    enum State : int { waiting = 0, aiming = 1, cooling = 2 };

    ~UnitSniper() override;
    bool init(const pugi::xml_node& element, Unit* holder) override;
    void update(float dt, Unit* unit) override;
    bool execution() const override { return state_ != waiting && target_; }

    State getState() const { return state_; }
    Unit* getTarget() const { return target_.get(); }
    engine::Node* getAim() const { return aim_.get(); }
    const BattleEffect& getSniperEffect() const { return effect_; }

private:
    void captureTarget();
    void shoot();
    void releaseTarget();

    float delay_ = 10;
    float prepare_ = 2;
    float colling_ = 0.5f;
    float radius_ = 0;
    IntrusivePtr<engine::Node> aim_;
    IntrusivePtr<engine::Action> aimAction_;
    BattleEffect effect_;
    State state_ = waiting;
    float timer_ = 0;
    IntrusivePtr<Unit> target_;
};
