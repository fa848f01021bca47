#pragma once

#include <string>

#include "framework/core/EventBase.h"

// Reads whether heroes are switched on ("useHero" of the configuration); changes nothing more.
class EventHeroTestDrive : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string hero_;
};
