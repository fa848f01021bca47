#pragma once

#include "battle/skills/UnitSkill.h"

// Counts hits or seconds until it switches a shield or a rage on, then counts again until it
// switches it off. Each of its four counters works only when its attribute is given.
class UnitSkillCounter : public UnitSkill {
public:
    bool init(const pugi::xml_node& element, Unit* holder) override;
    void update(float dt, Unit* unit) override;
    void onDamage(float amount, int colour) override;

    float getValue() const { return value_; }
    const std::string& getType() const { return type_; }
    bool isActive() const { return active_; }

private:
    struct Counter {
        bool enabled = false;
        float max = 0;
        float left = 0;
        void reset() { left = max; }
    };
    void execute();
    void executeBack();
    void toggle();

    Counter damage_, damageActive_, time_, timeActive_;
    std::string type_;
    float value_ = 0;
    bool active_ = false;
};
