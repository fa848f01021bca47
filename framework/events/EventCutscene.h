#pragma once

#include <string>

#include "framework/core/EventBase.h"

// Shows an editor scene file ("path") in a scene of its own in place of the running one, plays
// its timeline once, and at the last frame pops back to the scene below, if there is one.
class EventCutscene : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string path_;
};
