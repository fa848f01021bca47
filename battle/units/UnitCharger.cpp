/*
 * Counts moving time after the base update and raises the event at most once a frame, carrying the
 * surplus over.
 */
#include "battle/units/UnitCharger.h"

UnitCharger* UnitCharger::create() {
    auto unit = make_intrusive<UnitCharger>();
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

void UnitCharger::update(float dt) {
    Unit::update(dt);
    if (!isState(state_move)) return;
    eventTimer_ += dt;
    if (eventTimer_ <= kEventPeriod) return;
    eventTimer_ -= kEventPeriod;
    runEvent("timer");
}
