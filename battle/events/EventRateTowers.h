#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "framework/core/EventBase.h"

// Marks every other tower within "radius" of the unit it runs on with "action", and with
// "property" "rate" multiplies its fire delay by "rate" (divides it with "inverted").
class EventRateTowers : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string property_;
    float rate_ = 1;
    float radius_ = 0;
    IntrusivePtr<engine::Action> action_;
    bool inverted_ = false;
};
