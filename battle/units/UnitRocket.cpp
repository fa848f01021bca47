/*
 * Flies a projectile along a curve while it is in the cocking state. The start point, start vector
 * and target must be set before on_cocking, which builds the whole flight as one action; update
 * then only turns the rocket and runs the state machine until the action's last step pushes the
 * ready event.
 */
#include "battle/units/UnitRocket.h"

#include "battle/routes/RouteGeometry.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/RateEase.h"
#include "engine/actions/Sequence.h"

UnitRocket* UnitRocket::create() {
    auto unit = make_intrusive<UnitRocket>();
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

void UnitRocket::setStartPoint(const engine::Vec2& point) {
    startPoint_ = point;
    setPosition(point);
}

void UnitRocket::setStartVector(const engine::Vec2& vector) {
    // A zero vector has no direction and is kept as zero; the curve's first control point then
    // falls on the start.
    startVector_ = vector.length() > 0 ? vector.normalized() : engine::Vec2();
    setRotation(getDirectionByVector(startVector_));
}

float UnitRocket::flightDuration() const {
    float velocity = getMover().getVelocity();
    if (velocity <= 0) return 0;
    return (targetPoint_ - getPosition()).length() / velocity;
}

void UnitRocket::on_cocking() {
    Unit::on_cocking();
    engine::Vec2 from = getPosition();
    engine::Vec2 span = targetPoint_ - from;
    float half = span.length() * 0.5f;
    engine::BezierConfig curve;
    // From (0, 0) to (200, 0) with start vector (0, 1), the control points are (0, 100) and (100,
    // 100).
    curve.controlPoint1 = from + startVector_ * half;
    curve.controlPoint2 = curve.controlPoint1 + span * 0.5f;
    curve.endPosition = targetPoint_;
    // Reset to the launch position, so the first update does not turn the rocket by an older
    // point.
    startPoint_ = from;
    auto* flight = engine::EaseIn::create(engine::BezierTo::create(flightDuration(), curve), 2);
    int ready = event_ready;
    runAction(
        engine::Sequence::create({flight, engine::CallFunc::create([this, ready] { push_event(ready); })}));
}

void UnitRocket::update(float dt) {
    if (!isState(state_cocking)) {
        Unit::update(dt);
        return;
    }
    // The flight is the action's: the rocket only turns along it and keeps its drawing order.
    engine::Vec2 position = getPosition();
    // A rocket that has not moved since the last frame has no direction and keeps its rotation.
    if (position != startPoint_) setRotation(getDirectionByVector(position - startPoint_));
    startPoint_ = position;
    setLocalZOrder(getAdditionalZorder() - int(position.y));
    // Unit::update is skipped in this state, so the machine is run here; otherwise the ready event
    // would wait unhandled.
    MachineUnit::process();
}
