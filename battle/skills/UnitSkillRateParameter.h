#pragma once

#include "battle/skills/UnitSkill.h"

// A rate for a named parameter, which other parts of the unit read.
class UnitSkillRateParameter : public UnitSkill {
public:
    bool init(const pugi::xml_node& element, Unit* holder) override {
        rate_ = floatOf(element, "rate", 1);
        parameter_ = element.attribute("parameter").as_string();
        return UnitSkill::init(element, holder);
    }
    float getRate() const { return rate_; }
    const std::string& getParameter() const { return parameter_; }

private:
    float rate_ = 1;
    std::string parameter_;
};
