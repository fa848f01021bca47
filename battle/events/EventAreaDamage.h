#pragma once

#include "framework/core/EventBase.h"

// The unit it runs on hits everything of the given kind around it once, as a sector attack of the
// given radius and angle; the unit's own radius, angle and type are back afterwards.
class EventAreaDamage : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    float radius_ = 0;
    float sector_ = 360;
    unsigned asUnitType_ = 4;
};
