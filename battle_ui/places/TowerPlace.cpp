/*
 * Loads the marker of a building place, with a separate look for the opponent's side, and tests
 * taps against an ellipse around it. A place created inactive has no look until setActive loads
 * one.
 */
#include "battle_ui/places/TowerPlace.h"

#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "battle/board/GameBoard.h"

TowerPlace* TowerPlace::create(const TowerPlaseDef& definition) {
    auto place = make_intrusive<TowerPlace>();
    return place->init(definition) ? engine::autoreleased(std::move(place)) : nullptr;
}

bool TowerPlace::init(const TowerPlaseDef& definition) {
    if (!engine::Node::init()) return false;
    setPosition(definition.position);
    definition_ = definition;
    if (definition_.active) loadLook();
    return true;
}

void TowerPlace::loadLook() {
    NodeExt::load(definition_.second ? kLookOpponent : kLook);
}

bool TowerPlace::checkClick(engine::Vec2 position, float& distance) const {
    engine::Vec2 delta = position - getPosition();
    distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // Stretching the vertical distance flattens the circle: with a factor of 2, a tap 40 above
    // counts as 80 and misses, while 40 sideways hits.
    float dy = std::fabs(delta.y) * GameBoard::isometricValue();
    return delta.x * delta.x + dy * dy <= kClickRadius * kClickRadius;
}

void TowerPlace::showIdle() {
    runEvent("show_idle");
}

void TowerPlace::hideIdle() {
    runEvent("hide_idle");
}

void TowerPlace::setActive() {
    definition_.active = true;
    loadLook();
}
