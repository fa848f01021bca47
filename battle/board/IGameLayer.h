#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/board/FinishLevelParams.h"
#include "battle/level/TowerPlaseDef.h"
#include "battle/waves/WaveInfo.h"
#include "engine/core/Geometry.h"

namespace engine {
class Node;
}
class GameBoard;
class Hero;
class NodeExt;
class Unit;
class UnitRobot;

// What the board and its units ask of the layer that shows the battle: its map with the node the
// units live under (running, so that their actions and timers run), the tower places, the node the
// level's scripted events run on, the wave icons of its interface, and the notifications of the
// battle's course. The battle screen's layer implements it; HeadlessGameLayer plays a battle where
// nothing is drawn.
class IGameLayer {
public:
    virtual ~IGameLayer() = default;

    // The level's map root, for the parts the layer reads itself.
    virtual void loadLevel(int index, pugi::xml_node root) {}
    virtual void onLoadFinished() {}
    // Size of the layer's map.
    virtual engine::Size getAreaSize() const { return {}; }
    // The board's game begins: the layer starts calling the board's update every frame.
    virtual void startGame() {}

    // A running node: the units' nodes live under it, so their actions and timers run.
    virtual engine::Node* getObjectsNode() = 0;
    virtual void addUnitNode(Unit* unit, int zOrder);
    virtual void removeUnitNode(Unit* unit);
    // The node the level's scripted events run on.
    virtual NodeExt* getEventsNode() { return nullptr; }
    // The board the layer shows, for scripted events that act on the battle; null when unknown.
    virtual GameBoard* getGameBoard() const { return nullptr; }
    // A tower kind players may not build in this level.
    virtual void excludeTower(const std::string& name) {}

    // False when a place already takes that position.
    virtual bool addTowerPlace(const TowerPlaseDef& place) { return false; }
    virtual void eraseTowerPlace(engine::Vec2 position) {}
    virtual bool isTowerPlace(engine::Vec2 point) const { return false; }
    // Null when no place takes the point.
    virtual const TowerPlaseDef* getTowerPlaceInLocation(engine::Vec2 point) const { return nullptr; }
    // Null when none is selected.
    virtual const TowerPlaseDef* getSelectedTowerPlace() const { return nullptr; }
    virtual std::vector<TowerPlaseDef> getTowerPlaces() const { return {}; }

    // The wave icon at a route's start: it starts the wave when its time runs out or when tapped.
    // False when the interface shows none, so the board does not wait for it.
    virtual bool createIconForWave(engine::Vec2 point, const WaveInfo& wave, unsigned routeType,
                                   float duration) {
        return false;
    }
    virtual void removeIconsForWave() {}
    // The card of a tower that left the board goes back to the hand.
    virtual void returnCard(const std::string& name) {}

    // A shot of attacker reached target; effect names the visual effect (may be empty).
    virtual void createShootEffect(Unit* attacker, Unit* target, const std::string& effect) {}
    virtual void onCreateUnit(Unit* unit) {}
    virtual void onDeathUnit(Unit* unit) {}
    virtual void onDeathCanceled(Unit* unit) {}
    virtual void onFirstWave() {}
    virtual void onStartWave(const WaveInfo& wave) {}
    virtual void onWaveFinished() {}
    virtual void onFinishGame(const FinishLevelParams& params) {}

    // --- Cards, heroes and the robot
    // A card goes (back) into the hand; index −1 puts it after the others of its type.
    virtual void createCard(const std::string& name, int index) {}
    // The hero button named after a hero that left the board goes away.
    virtual void destroyHeroButton(const std::string& heroName) {}
    virtual void onHeroDeath(Hero* hero) {}
    virtual void onHeroResurrected(Hero* hero) {}
    // The robot joined the board: the layer builds the hand's robot skills and the robot's parts.
    virtual void onRobotCreated(UnitRobot* robot) {}
    // A robot skill is being aimed over the given radius; it fired; aiming ended without firing.
    virtual void onRobotSkillPrepared(const std::string& skill, float radius) {}
    virtual void onRobotSkillActivated(const std::string& skill) {}
    virtual void onRobotSkillCanceled(const std::string& skill) {}
};
