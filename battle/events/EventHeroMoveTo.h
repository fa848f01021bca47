#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "framework/core/EventBase.h"

// Sends the battle's hero of a name ("hero", or "target") to a point ("to"). Outside a battle, or
// without that hero, nothing happens.
class EventHeroMoveTo : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string hero_;
    engine::Vec2 to_;
};
