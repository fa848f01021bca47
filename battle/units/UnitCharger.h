#pragma once

#include "battle/units/UnitRoadMover.h"

// A road mover that runs its "timer" event every 0.3 s while it moves: the description's event
// carries what it does to whatever it passes.
class UnitCharger : public UnitRoadMover {
public:
    static constexpr float kEventPeriod = 0.3f;

    static UnitCharger* create();
    void update(float dt) override;

private:
    // Starts full, so the first moving frame already raises the event.
    float eventTimer_ = kEventPeriod;
};
