#pragma once

#include <string>

#include "framework/core/EventBase.h"

// Sets one property ("property", "value") on the target as a description attribute would.
class EventSetProperty : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string property_;
    std::string value_;
};
