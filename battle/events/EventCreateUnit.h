#pragma once

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "framework/core/EventBase.h"

class Unit;

// Creates units around the unit it runs on, spread evenly on a circle with a random turn: creeps
// go on along the unit's road from where it stands, paratroopers and unstoppables are dropped as
// ability units. A creep that splits on death uses it.
class EventCreateUnit : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

    // The units made for the unit; none for an empty list of kinds.
    std::vector<IntrusivePtr<Unit>> createUnits(Unit* unit);

private:
    std::vector<std::string> units_;
    float radius_ = 0;
    unsigned unitType_ = 1;
    // Read and kept; created ability units last 999 s whatever it says.
    float lifetime_ = 30;
    bool copyEffects_ = false;
};
