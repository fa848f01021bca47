#pragma once

#include "battle/units/UnitRoadMover.h"

// A road mover that shoots at its targets every fire delay while it flies, without stopping.
class UnitBombingAirship : public UnitRoadMover {
public:
    static UnitBombingAirship* create();
    void update(float dt) override;

private:
    float shotTimer_ = 0;
};
