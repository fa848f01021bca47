#pragma once

#include <string>

#include "framework/core/EventBase.h"

// Runs a copy of one of the owner's named actions on the target ("state" = "run"; the copy gets
// the stored action's tag), or stops the target's running action of that tag ("stop").
class EventAction : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

protected:
    std::string action_;
    std::string state_;
};

// EventAction with the state fixed to "run".
class EventRunAction : public EventAction {
public:
    EventRunAction() { state_ = "run"; }
};

// EventAction with the state fixed to "stop".
class EventStopAction : public EventAction {
public:
    EventStopAction() { state_ = "stop"; }
};

// Stops every action of the target.
class EventStopAllAction : public EventAction {
public:
    void execute(NodeExt* owner) override;
};
