/*
 * Calls on_shoot(0) directly on a countdown that runs only while moving with targets; otherwise
 * the time left is kept.
 */
#include "battle/units/UnitBombingAirship.h"

UnitBombingAirship* UnitBombingAirship::create() {
    auto unit = make_intrusive<UnitBombingAirship>();
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

void UnitBombingAirship::update(float dt) {
    Unit::update(dt);
    if (!isState(state_move) || getTargets().empty()) return;
    shotTimer_ -= dt;
    if (shotTimer_ > 0) return;
    on_shoot(0);
    shotTimer_ = getReadyfireDelay();
}
