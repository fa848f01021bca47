/*
 * Performs one sector attack by lending the unit the event's radius, angle and type for the length
 * of a single board call. The attack call takes no shape of its own, so these have to travel in
 * the unit's fields.
 */
#include "battle/events/EventAreaDamage.h"

#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitType.h"

void EventAreaDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "radius")
        radius_ = strToFloat(value);
    else if (name == "sector")
        sector_ = strToFloat(value);
    else if (name == "asunittype")
        asUnitType_ = strToUnitType(value);
    else
        EventBase::setParam(name, value);
}

std::string EventAreaDamage::getParam(const std::string& name) const {
    if (name == "radius") return toStr(radius_);
    if (name == "sector") return toStr(sector_);
    return {};
}

void EventAreaDamage::execute(NodeExt* owner) {
    auto* unit = dynamic_cast<Unit*>(getTarget(owner));
    if (!unit || !unit->getGameBoard()) return;
    // Keeps the unit alive through the attack, since its fields are written once more afterwards.
    IntrusivePtr<Unit> hold(unit);
    float radius = unit->getRadius(), sector = unit->getDamageBySectorAngle();
    unsigned type = unit->getType();
    unit->setRadius(radius_);
    unit->setDamageBySectorAngle(sector_);
    unit->setType(asUnitType_);
    unit->getGameBoard()->applyDamageBySector(unit, unit->getDamageColor(), false);
    // An early return added between the setters and here would leave the unit with the event's
    // values.
    unit->setRadius(radius);
    unit->setDamageBySectorAngle(sector);
    unit->setType(type);
}
