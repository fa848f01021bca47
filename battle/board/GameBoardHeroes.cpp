// The board's heroes, its robot and the road movers the player sends.
#include <algorithm>
#include <cmath>

#include "app/core/logging.h"
#include "app/services/UserData.h"
#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "battle/skills/UnitActiveSkill.h"
#include "battle/units/Hero.h"
#include "battle/units/UnitFile.h"
#include "battle/units/UnitRoadMover.h"
#include "battle/units/UnitRobot.h"
#include "cards/CardsController.h"

// Every refusal comes before the payment: too little gold, a failed build or a unit of another
// kind returns null and costs nothing. A hero without a card has a price of 0.
Hero* GameBoard::createHero(const std::string& name, const engine::Vec2& point, int level,
                            const std::vector<unsigned>& skillLevels) {
    const Card* card = CardsController::shared().getCard(name);
    int cost = card ? card->getIntParameter("cost") : 0;
    if (!canPay(cost)) {
        playSound(kSoundGameTowerBuyCancel);
        return nullptr;
    }
    loadKindResources(name);
    // A hero placed by a script may have no card.
    IntrusivePtr<Unit> unit = card ? card->getUnit() : UnitFile::build(name);
    // The cast gives null both for a missing unit and for one that is not a Hero, so one test
    // covers the two.
    IntrusivePtr<Hero> hero(dynamic_cast<Hero*>(unit.get()));
    if (!hero) {
        log_once("the unit [%s] is not a hero", name.c_str());
        return nullptr;
    }
    playSound(kSoundGameTowerBuy);
    pay(cost, "game:ability:" + name);
    finishParams_.goldSpent += cost;
    hero->setName(name);
    hero->setGameBoard(this);
    hero->initSkills(skillLevels, level);
    hero->setPosition(point);
    hero->moveTo(point);
    hero->runEvent("on_spawn");
    addUnit(hero.get());
    if (isLocalBoard()) UserData::shared().achievementCounter("sh", 1);
    addHero(hero.get());
    if (gameLayer_) gameLayer_->onCreateUnit(hero.get());
    return hero.get();
}

void GameBoard::addHero(Hero* hero) {
    // Heroes are found by name, so a second one with a name already listed is not added, and
    // getHero keeps returning the first.
    if (hero && !getHero(hero->getName())) heroes_.emplace_back(hero);
}

bool GameBoard::isPassable(const engine::Vec2& point) const {
    if (!grid_) return false;
    int row = 0, column = 0;
    grid_->getCellInLocation(point, row, column);
    // A point off the grid is in no cell, though the nearest one is found for it.
    engine::Size cell = grid_->cellSize();
    // With cells of 20 by 10 the reach is 20, so a point 50 away from the nearest cell's position
    // is refused even if that cell is open.
    float reach = std::max(cell.width, cell.height);
    return grid_->getCellPosition(row, column).distance(point) <= reach && grid_->isPassed(row, column);
}

Hero* GameBoard::getHero(const std::string& name) const {
    for (const IntrusivePtr<Hero>& hero : heroes_)
        if (hero->getName() == name) return hero.get();
    return nullptr;
}

bool GameBoard::moveHero(Hero* hero, const engine::Vec2& point) {
    return hero && hero->moveTo(point);
}

bool GameBoard::useHeroSkill(Hero* hero, const std::string& skill, const engine::Vec2& point) {
    if (!hero || hero->isState(MachineUnit::state_death)) return false;
    // An empty skill name picks the hero's first active skill. Only the first match is tried, and
    // its startExecution gives the result.
    for (const IntrusivePtr<UnitActiveSkill>& active : hero->getActiveSkills())
        if (skill.empty() || active->getSkillName() == skill) return active->startExecution(point);
    return false;
}

void GameBoard::setRobot(UnitRobot* robot) {
    // Setting the same robot again must not add the observers or announce it a second time.
    if (robot_.get() == robot) return;
    robot_ = robot;
    if (!robot) return;
    // The observers capture this pointer by value and not the board, so the layer has to outlive
    // their registration.
    IGameLayer* layer = gameLayer_;
    if (!layer) return;
    std::int64_t key = robot->getId();
    robot->observerSkillPrepare().add(
        key, [layer](const std::string& skill, float radius) { layer->onRobotSkillPrepared(skill, radius); });
    robot->observerSkillActivated().add(
        key, [layer](const std::string& skill) { layer->onRobotSkillActivated(skill); });
    robot->observerSkillCancelled().add(
        key, [layer](const std::string& skill) { layer->onRobotSkillCanceled(skill); });
    layer->onRobotCreated(robot);
}

// True means only that there is a robot to pass the request to, not that the skill was prepared.
// The two methods below answer the same way.
bool GameBoard::prepareRobotSkill(const std::string& name) {
    if (!robot_) return false;
    robot_->prepareSkill(name);
    return true;
}

bool GameBoard::activateRobotSkill(const engine::Vec2& point) {
    if (!robot_) return false;
    robot_->activateSkill(point);
    return true;
}

bool GameBoard::resetRobotSkill(const std::string& name) {
    if (!robot_) return false;
    robot_->resetSkill(name);
    return true;
}

bool GameBoard::sendRoadMover(Unit* unit, const RoutePoints& route) {
    auto* mover = dynamic_cast<UnitRoadMover*>(unit);
    // One point makes no road: at least two are needed for a segment.
    if (!mover || route.size() < 2) return false;
    // Sums the segments: (0,0), (30,0), (30,40) gives 30 + 40 = 70, which an available distance of
    // 60 refuses. A distance of zero or less sets no limit.
    float length = 0;
    for (std::size_t i = 1; i < route.size(); ++i) length += route[i].distance(route[i - 1]);
    // The layer stops the drawing at the available distance; a longer route is not taken.
    if (mover->getAvailableDistance() > 0 && length > mover->getAvailableDistance()) return false;
    mover->moveByRoute(route);
    return true;
}
