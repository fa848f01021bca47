#pragma once

#include <string>
#include <vector>

#include "battle/skills/UnitSkill.h"

// Every so often heals the damaged creeps around its holder, which stands still in its healing
// pose meanwhile.
class UnitSkillMedic : public UnitSkill {
public:
    bool init(const pugi::xml_node& element, Unit* holder) override;
    void update(float dt, Unit* unit) override;
    bool execution() const override { return executing_; }

private:
    void execute(Unit* unit);
    void stop(Unit* unit);
    bool heals(const Unit* patient) const;

    float radius_ = 0;
    float frequence_ = 0;
    float health_ = 0;
    float duration_ = 0;
    std::string effect_;
    int maxTargets_ = 0;
    std::vector<std::string> units_;
    float timer_ = 0;
    float activeTime_ = 0;
    bool executing_ = false;
};
