#pragma once

#include "battle/units/Unit.h"

// The projectile a robot skill launches: in cocking it flies a Bézier curve from its start point,
// leaving along its start vector, to its target point, turned along its flight; then "ready".
class UnitRocket : public Unit {
public:
    static UnitRocket* create();

    void update(float dt) override;
    void on_cocking() override;

    // Also moves the rocket there.
    void setStartPoint(const engine::Vec2& point);
    void setTargetPoint(const engine::Vec2& point) { targetPoint_ = point; }
    // Stored normalised; the rocket turns to it.
    void setStartVector(const engine::Vec2& vector);
    const engine::Vec2& getStartVector() const { return startVector_; }
    const engine::Vec2& getTargetPoint() const { return targetPoint_; }
    // Seconds of the flight from where the rocket stands; 0 (arrives at once) without a velocity.
    float flightDuration() const;

private:
    engine::Vec2 startVector_;
    // The start point, afterwards the position of the previous frame.
    engine::Vec2 startPoint_;
    engine::Vec2 targetPoint_;
};
