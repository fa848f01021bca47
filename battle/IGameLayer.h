#pragma once

#include <string>

namespace engine {
class Node;
}
class Unit;

// What the board and its units ask of the layer that shows the battle. The battle screen's layer
// implements it; a headless one stands in where nothing is drawn.
class IGameLayer {
public:
    virtual ~IGameLayer() = default;
    // A running node: the units' nodes live under it, so their actions and timers run.
    virtual engine::Node* getObjectsNode() = 0;
    virtual void addUnitNode(Unit* unit, int zOrder);
    virtual void removeUnitNode(Unit* unit);
    // A shot of attacker reached target; effect names the visual effect (may be empty).
    virtual void createShootEffect(Unit* attacker, Unit* target, const std::string& effect) {}
    virtual void onCreateUnit(Unit* unit) {}
    virtual void onDeathUnit(Unit* unit) {}
    virtual void onDeathCanceled(Unit* unit) {}
};
