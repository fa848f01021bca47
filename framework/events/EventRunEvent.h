#pragma once

#include <string>

#include "framework/core/EventBase.h"

// Runs the target's event list of that name ("event"), when the target is an extended node.
class EventRunEvent : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string event_;
};
