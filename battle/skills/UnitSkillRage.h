#pragma once

#include <vector>

#include "battle/damage/BattleEffect.h"
#include "battle/skills/UnitSkill.h"

// Every so often strengthens and speeds up the units of its holder's type around it for a while.
// Each affected unit's own values are remembered and given back when the rage ends, so a rate of
// 0 freezes a unit only for the rage's time.
class UnitSkillRage : public UnitSkill {
public:
    bool init(const pugi::xml_node& element, Unit* holder) override;
    void update(float dt, Unit* unit) override;
    void onHolderDeath() override;

    bool isActive() const { return active_; }

private:
    // The values a rage changes, as they were before it.
    struct Affected {
        int id = 0;
        float velocity = 0;
        float damageLow = 0, damageHigh = 0;
        float rateLow[4] = {}, rateHigh[4] = {};
    };
    void execute(Unit* unit);
    void stop(Unit* unit);

    float radius_ = 0;
    float frequence_ = 0;
    float duration_ = 0;
    float rageRate_ = 0;
    float velocityRate_ = 0;
    unsigned maxTargets_ = 0;
    float timer_ = 0;
    bool active_ = false;
    std::vector<Affected> affected_;
};
