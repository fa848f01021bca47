#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/FinishLevelParams.h"
#include "battle/TowerPlaseDef.h"
#include "battle/WaveInfo.h"
#include "engine/core/Geometry.h"

namespace engine {
class Node;
}
class NodeExt;
class Unit;

// What the board asks of the layer a battle is shown on: its map with the node the units live
// under (running, so that their actions and timers run), the tower places, the node the level's
// scripted events run on, the wave icons of its interface, and the notifications of the battle's
// course. The battle screen's layer implements it; HeadlessGameLayer plays a battle without one.
class IGameLayer {
public:
    virtual ~IGameLayer() = default;

    // The level's map root, for the parts the layer reads itself.
    virtual void loadLevel(int index, pugi::xml_node root) = 0;
    virtual void onLoadFinished() {}
    // Size of the layer's map.
    virtual engine::Size getAreaSize() const = 0;
    // The board's game begins: the layer starts calling the board's update every frame.
    virtual void startGame() = 0;

    virtual engine::Node* getObjectsNode() = 0;
    virtual void addObject(engine::Node* node, int zOrder) = 0;
    virtual void removeObject(engine::Node* node) = 0;
    // The node the level's scripted events run on.
    virtual NodeExt* getEventsNode() = 0;
    // A tower kind players may not build in this level.
    virtual void excludeTower(const std::string& name) {}

    // False when a place already takes that position.
    virtual bool addTowerPlace(const TowerPlaseDef& place) = 0;
    virtual void eraseTowerPlace(engine::Vec2 position) = 0;
    virtual bool isTowerPlace(engine::Vec2 point) const = 0;
    // Null when no place takes the point.
    virtual const TowerPlaseDef* getTowerPlaceInLocation(engine::Vec2 point) const = 0;
    // Null when none is selected.
    virtual const TowerPlaseDef* getSelectedTowerPlace() const { return nullptr; }
    virtual std::vector<TowerPlaseDef> getTowerPlaces() const = 0;

    // The wave icon of a route: starts the wave when its time runs out or when tapped. False when
    // the interface shows none, so the board does not wait for it.
    virtual bool createIconForWave(engine::Vec2 point, const WaveInfo& wave, int routeType,
                                   float duration) = 0;
    virtual void removeIconsForWave() {}
    // The card of a tower that left the board goes back to the hand.
    virtual void returnCard(const std::string& name) {}

    virtual void onCreateUnit(Unit* unit) {}
    virtual void onDeathUnit(Unit* unit) {}
    virtual void onDeathCanceled(Unit* unit) {}
    virtual void onFirstWave() {}
    virtual void onStartWave(const WaveInfo& wave) {}
    virtual void onWaveFinished() {}
    virtual void onFinishGame(const FinishLevelParams& params) {}
};
