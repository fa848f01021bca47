/*
 * Attaches and detaches unit nodes by default; a unit that already has a parent stays where it is.
 */
#include "battle/board/IGameLayer.h"

#include "battle/units/Unit.h"

void IGameLayer::addUnitNode(Unit* unit, int zOrder) {
    engine::Node* objects = getObjectsNode();
    if (!objects || !unit || unit->getParent()) return;
    objects->addChild(unit, zOrder);
}

void IGameLayer::removeUnitNode(Unit* unit) {
    if (unit && unit->getParent()) unit->removeFromParent();
}
