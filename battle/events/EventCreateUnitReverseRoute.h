#pragma once

#include "battle/events/EventCreateUnit.h"

// Creates units as "createunit" does and sends each back along the road nearest to it, from its
// end with "runfullroute".
class EventCreateUnitReverseRoute : public EventCreateUnit {
public:
    // Roads within this distance of a created unit take it.
    static constexpr float kRoadReach = 200;

    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;

private:
    bool runFullRoute_ = false;
};
