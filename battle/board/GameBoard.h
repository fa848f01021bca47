#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "app/core/ObServer.h"
#include "battle/board/FinishLevelParams.h"
#include "battle/board/UnitGrid.h"
#include "battle/grid/AStarGrid.h"
#include "battle/level/GameMode.h"
#include "battle/level/TowerPlaseDef.h"
#include "battle/routes/TripleRoute.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "framework/core/EventsList.h"

class Hero;
class IGameLayer;
class UnitRobot;

// Played when a purchase is paid, and when the player's gold does not reach a hero's price.
constexpr const char* kSoundGameTowerBuy = "##sound_tower_buy##";
constexpr const char* kSoundGameTowerBuyCancel = "##sound_tower_buy_cancel##";

// The battle without drawing: the living units, the routes, the waves, the player's gold and
// health, and the rules that end the level and award stars. The battle layer owns one board,
// calls its update every frame while the battle runs and forwards the player's actions to it.
class GameBoard : public engine::Ref, public WaveGenerator::Board {
public:
    using Units = std::vector<IntrusivePtr<Unit>>;
    // Told when the game finishes: whether it earned a star.
    using FinishObserver = ObServer<GameBoard, std::function<void(bool)>>;

    GameBoard();
    ~GameBoard() override;

    void setLayer(IGameLayer* layer) { gameLayer_ = layer; }
    virtual IGameLayer* getGameLayer() const { return gameLayer_; }

    // --- Life cycle
    // The map of a level: routes, tower places, events, preloaded units, grid, waves, parameters.
    void loadLevel(int index, GameMode mode);
    static std::string getPathToLevel(int index, GameMode mode);
    void startGame();
    void clear();
    virtual void onLoadFinished();

    // One frame: collisions, timed units, waves, targets, preloaded units, dying units, every unit
    // (list locked), dead units, then the checks for the end of the wave and of the game.
    void update(float dt);

    // --- The unit list
    // Waits in the pending units while the list is locked.
    void addUnit(Unit* unit);
    void lockUnits() { ++lockCount_; }
    // The pending units join when the last lock goes.
    void unlockUnits();
    bool isLocked() const { return lockCount_ > 0; }
    const Units& getUnits() const { return units_; }
    const Units& getPendingUnits() const { return pendingUnits_; }
    const Units& getDyingUnits() const { return dyingUnits_; }

    // --- Creation (null on failure)
    // The card's "cost" from gold (unless pay is false); null without the gold, the place or the
    // unit file.
    Unit* createTower(const std::string& name, const TowerPlaseDef& place, bool pay);
    // On the battle layer's selected place, or the place at point.
    Unit* createTower(const std::string& name, bool pay);
    Unit* createTower(const std::string& name, const engine::Vec2& point, bool pay);
    IntrusivePtr<Unit> buildTower(const std::string& name, Unit* other);
    // Takes a tower off the board, with its sale price refunded when sold; the place and the card
    // come back. A tower already taken off is left alone.
    void removeTower(Unit* tower, bool sell);
    // The sale price: the integer part of the tower's total cost (upgrades included) × its card's
    // "sellrate". The tower menu shows the same figure.
    static int sellPrice(const Unit* tower);
    // An ability card's units at point; null when nothing was built or the board cannot pay.
    Unit* createActiveSkillUnit(const std::string& name, const engine::Vec2& point, float lifetime,
                                int count);
    Unit* createBonusItem(const engine::Vec2& point, const std::string& name);
    // The first tower within 10 of point.
    Unit* getTowerInLocation(const engine::Vec2& point);
    // From "ini/units/" + name + ".xml"; a name that is not a plain unit name builds nothing.
    IntrusivePtr<Unit> buildCreep(const std::string& name);
    // Walks a lane of routes[index mod count]; null (logged once) on a board without routes.
    Unit* createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex);
    Unit* createCreep(const std::string& name, const RoutePoints& points, const engine::Vec2& position);
    // The hero card's "cost" from gold; the hero walks from point to point and runs "on_spawn".
    // Null without the gold or when the file does not build a hero.
    Hero* createHero(const std::string& name, const engine::Vec2& point, int level,
                     const std::vector<unsigned>& skillLevels);
    // Whether the path grid lets a hero be dropped at point.
    bool isPassable(const engine::Vec2& point) const;

    // --- Deaths and removal
    // The end of a unit's death state.
    void death(Unit* unit);
    // Off the map without dying: a creep at its route's end, a timed unit that expired.
    void remove(Unit* unit);
    void preDeath(Unit* unit);

    // --- Targets
    void refreshTargetsForTowers();
    Unit* findNearestTarget(Unit* unit);
    Unit* findRandomTarget(Unit* unit);
    void getTargetsByRadius(Units& out, const engine::Vec2& point, float radius);
    // Area damage: at most the attacker's maxTargets living units, in list order.
    void applyDamageBySector(Unit* attacker, int colour, bool critical);

    static bool checkTargetByUnitType(const Unit* target, const Unit* attacker);
    static bool checkTargetByUnitLayer(const Unit* target, const Unit* attacker);
    static bool checkTargetByDistance(const Unit* attacker, const Unit* target);
    static bool checkTargetByDistance(const Unit* attacker, const engine::Vec2& point, float reach);
    static bool checkRadiusByEllipse(const engine::Vec2& a, const engine::Vec2& b, float r);
    // How many distance tests have run in the process, for benchmarks to report.
    static std::uint64_t distanceTestCount() { return distanceTests_; }
    static bool checkTargetBySector(const Unit* target, const Unit* attacker);
    static bool checkTargetByDirection(const Unit* attacker, const Unit* target);
    static bool checkAvailableTarget(Unit* target, Unit* attacker);
    // The configuration's "isometricValue", read once; a missing or non-positive value counts as 1.
    static float isometricValue();
    static void resetIsometricValue();

    // --- Routes
    // Pushes standing units apart; the first step of every frame.
    void resolveUnitsCollisitions(float dt);
    // A copy of a lane of routes[index mod count]; a random lane is drawn and written back. Empty
    // on a board without routes.
    RoutePoints getRandomRoute(unsigned index, RouteSubType& subType) const;
    // The route whose main lane passes closest to point within distance; distance becomes the
    // distance found.
    TripleRoute getRoute(const engine::Vec2& point, float& distance) const;

    // --- Heroes, the robot and road movers
    using Heroes = std::vector<IntrusivePtr<Hero>>;
    const Heroes& getHeroes() const { return heroes_; }
    // Joins the heroes the board moves and takes off when they die (the unit list is apart).
    void addHero(Hero* hero);
    // The first hero named name; null when there is none.
    Hero* getHero(const std::string& name) const;
    // False without that hero or a path to point.
    virtual bool moveHero(Hero* hero, const engine::Vec2& point);
    // Aims the hero's first active skill named skill (any, when empty) at point; false when it
    // does not start.
    bool useHeroSkill(Hero* hero, const std::string& skill, const engine::Vec2& point);
    UnitRobot* getRobot() const { return robot_.get(); }
    // The robot tells the layer of its skills from now on.
    void setRobot(UnitRobot* robot);
    bool getUseRobotAsHealth() const { return useRobotAsHealth_; }
    // A robot skill card dragged, dropped at point, or cancelled; false without a robot.
    bool prepareRobotSkill(const std::string& name);
    bool activateRobotSkill(const engine::Vec2& point);
    bool resetRobotSkill(const std::string& name);
    // The route the player drew for a road mover on the board; false for any other unit, a route
    // of fewer than two points, or one longer than the unit may go.
    bool sendRoadMover(Unit* unit, const RoutePoints& route);

    // --- Money, health and score (the score counters' kinds 0, 2 and 7)
    virtual void addLevelScore(int score);
    virtual void subHealth(int health);
    virtual void setStartScore(int score);
    virtual void setStartHealth(int health);
    virtual void writeGameScore(int score);
    // The purchase check and charge of the board's own money: the local player's gold here; a
    // board of the opponent pays from its own kind, or not at all.
    virtual bool canPay(int cost) const;
    virtual void pay(int cost, const std::string& reason);
    // Whether purchases here play sounds and count the local player's achievements.
    virtual bool isLocalBoard() const { return true; }

    // --- Waves
    WaveGenerator& getWaveGenerator() { return waveGenerator_; }
    void resumeWaves() { waveGenerator_.resume(); }
    void pauseWaves() {}
    void createWaveCreep(const std::string& name, int lane, unsigned routeIndex, unsigned score,
                         float healthRate) override;
    void onPredelayWave(const WaveInfo& wave, float delay) override;
    void onStartWave(const WaveInfo& wave) override;
    void onFinishWave() override;
    void onFinishWaves() override;

    // --- The end
    // True when the game has ended (now or before).
    virtual bool checkGameFinished();
    void finishGame();
    virtual void onFinishGame(bool win);
    virtual bool isGameStarted() const { return gameStarted_; }
    const FinishLevelParams& getFinishLevelParams() const { return finishParams_; }
    FinishObserver& observerFinish() { return finishObserver_; }

    // --- Statistics: a record of "event", "tower", "level", "mode" (and "waveindex") to the host.
    void event_towerBuild(const TowerPlaseDef& place, Unit* tower);
    void event_towerUpgrade(Unit* tower);
    void event_towerSell(Unit* tower);
    void event_startwave(int index);

    // --- The level
    // Runs the level's event list of that name on the battle layer; false without one.
    bool runEvent(const std::string& name);
    bool isTowerPlace(const engine::Vec2& point) const;
    engine::Size getAreaSize() const { return areaSize_; }
    AStarGrid* getGrid() const { return grid_.get(); }
    void setGrid(IntrusivePtr<AStarGrid> grid) { grid_ = std::move(grid); }
    int getCurrentLevelIndex() const { return currentLevelIndex_; }
    int getStar(int which) const { return which == 1 ? star1_ : which == 2 ? star2_ : star3_; }
    const std::vector<std::pair<float, IntrusivePtr<Unit>>>& getPreloadedUnits() const {
        return preloadedUnits_;
    }
    // Units taken off the board when their time runs out.
    void addTimedUnit(Unit* unit, float seconds) { timedUnits_.emplace_back(unit, seconds); }

    // --- Hooks
    // The unit's skills before its own update; true when one of them holds the unit this frame.
    virtual bool updateUnitSkills(Unit* unit, float dt);
    virtual void onDamage(Unit* attacker, Unit* target, float damage) {}
    virtual void onKill(Unit* killer, Unit* victim);
    virtual unsigned getScoreForUnit(Unit* unit);
    virtual bool isDeathUnit(Unit* unit);
    virtual void dispatchDeathUnits();
    virtual void online_onGameStarted() {}
    virtual void online_onGameFinished(bool win) {}
    virtual void online_onWaveWasStarted() {}
    virtual void online_onCreepWasCreated(Unit* unit) {}
    virtual void online_onTowerWasCreated(Unit* tower, const TowerPlaseDef& place) {}
    virtual void online_onTowerWasUpgraded(Unit* tower) {}
    virtual void online_onTowerWasSelled(Unit* tower) {}
    virtual void online_onSkillWasUsed(Unit* unit, const engine::Vec2& point) {}
    virtual void online_onBonusItemWasUsed(const std::string& name, const engine::Vec2& point) {}

    virtual const std::vector<TripleRoute>& getCreepsRoutes() const { return creepsRoutes_; }
    virtual void setCreepsRoutes(std::vector<TripleRoute> routes) { creepsRoutes_ = std::move(routes); }
    virtual int getGameMode() const { return gameMode_; }
    void setGameMode(int mode) { gameMode_ = mode; }
    GameMode getMode() const { return GameMode(gameMode_); }
    int getCreepsKilled() const { return creepsKilled_; }
    unsigned getScore() const { return score_; }
    bool isFinished() const { return finished_; }

private:
    void releaseUnits();
    // Asks the registered loader, if any, for what the kind draws, before it is built.
    static void loadKindResources(const std::string& name);
    void loadLevelParams(pugi::xml_node node);
    void loadEvents(pugi::xml_node node);
    void loadUnits(pugi::xml_node node, const std::map<int, TripleRoute>& routes);
    void updateSkills(float dt);
    void createPreloadedUnits(float dt);
    void checkWaveFinished();
    void grantDefaultBonusItems();
    void playSound(const char* sound) const;
    bool isDying(const Unit* unit) const;
    // The units' positions in cells for one pass of target choice, one grid per set of accepted
    // kinds; queried per attacker.
    struct TypedGrid {
        unsigned types = 0;
        bool built = false;
        UnitGrid grid;
    };
    void measureTargets();
    const UnitGrid& targetGridFor(unsigned types);
    bool queryTargetGrid(const Unit* attacker, const UnitGrid& grid, std::vector<std::uint32_t>& out) const;
    void removeFrom(Units& list, const Unit* unit);

    FinishObserver finishObserver_;
    WaveGenerator waveGenerator_{*this};
    FinishLevelParams finishParams_;
    int currentLevelIndex_ = -1;
    bool gameStarted_ = false;
    bool wavesFinished_ = false;
    bool waveFinished_ = false;
    int star1_ = 0, star2_ = 0, star3_ = 0;
    bool useRobotAsHealth_ = true;
    Heroes heroes_;
    // Held, so that a robot built but never placed cannot leave a dangling pointer here.
    IntrusivePtr<UnitRobot> robot_;
    double startTime_ = 0;
    engine::Size areaSize_;
    IntrusivePtr<AStarGrid> grid_;
    std::map<std::string, EventsList, std::less<>> events_;
    std::vector<std::pair<float, IntrusivePtr<Unit>>> preloadedUnits_;
    std::vector<std::pair<IntrusivePtr<Unit>, float>> timedUnits_;
    // Ids of the towers removeTower has handled, so a second call gives nothing back twice.
    std::set<int> removedTowers_;
    inline static std::uint64_t distanceTests_ = 0;
    int lockCount_ = 0;
    Units pendingUnits_;
    Units units_;
    Units dyingUnits_;
    std::vector<TripleRoute> creepsRoutes_;
    int gameMode_ = 1;
    IGameLayer* gameLayer_ = nullptr;
    bool finished_ = false;
    unsigned score_ = 0;
    int creepsKilled_ = 0;
    bool noRoutesLogged_ = false;
    // Scratch lists reused every frame.
    Units scratchTargets_;
    Units scratchCandidates_;
    Units scratchDying_;
    Units scratchDead_;
    Units scratchArrived_;
    std::vector<engine::Vec2> scratchPositions_;
    std::vector<std::uint32_t> scratchIndices_;
    std::vector<TypedGrid> targetGrids_;
    // The units' kinds and positions when a target pass first needed them.
    std::vector<unsigned> passTypes_;
    std::vector<engine::Vec2> passPositions_;
    float targetCell_ = 16;
    UnitGrid collisionGrid_;
    float bodyRadiusMin_ = 0, bodyRadiusMax_ = 0;
};
