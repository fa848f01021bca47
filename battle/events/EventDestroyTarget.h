#pragma once

#include <set>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "framework/core/EventBase.h"

// Destroys up to "count" units of the allowed names within "radius" of the unit it runs on, in
// board order, each with a mark running "action" and "gears" gold for the player.
class EventDestroyTarget : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::set<std::string> allowUnits_;
    IntrusivePtr<engine::Action> action_;
    int count_ = 0;
    int gears_ = 0;
    float radius_ = 0;
};
