#pragma once

#include <string>

#include "framework/core/EventBase.h"

// Shows the shot effects named "description" on the unit it runs on, from the unit to itself.
class EventCreateEffect : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string description_;
};
