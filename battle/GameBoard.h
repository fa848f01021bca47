#pragma once

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "battle/routes/TripleRoute.h"
#include "battle/units/Unit.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

class IGameLayer;

// The battle without drawing: the living units, the routes and the rules between them. The battle
// layer owns one board and updates it every frame.
class GameBoard : public engine::Ref {
public:
    using Units = std::vector<IntrusivePtr<Unit>>;

    GameBoard();
    ~GameBoard() override;

    void setLayer(IGameLayer* layer) { gameLayer_ = layer; }
    virtual IGameLayer* getGameLayer() const { return gameLayer_; }

    // One frame: collisions, targets, dying units, every unit (list locked), dead units.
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
    // From "ini/units/" + name + ".xml"; a name that is not a plain unit name builds nothing.
    IntrusivePtr<Unit> buildCreep(const std::string& name);
    // Walks a lane of routes[index mod count]; null (logged once) on a board without routes.
    Unit* createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex);
    Unit* createCreep(const std::string& name, const RoutePoints& points, const engine::Vec2& position);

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

    // --- Hooks
    virtual void addLevelScore(int score) {}
    virtual void subHealth(int health) {}
    virtual bool updateUnitSkills(Unit* unit, float dt) { return false; }
    virtual void onDamage(Unit* attacker, Unit* target, float damage) {}
    virtual void onKill(Unit* killer, Unit* victim);
    virtual unsigned getScoreForUnit(Unit* unit);
    virtual bool isDeathUnit(Unit* unit);
    virtual void dispatchDeathUnits();
    virtual void online_onCreepWasCreated(Unit* unit) {}

    virtual const std::vector<TripleRoute>& getCreepsRoutes() const { return creepsRoutes_; }
    virtual void setCreepsRoutes(std::vector<TripleRoute> routes) { creepsRoutes_ = std::move(routes); }
    virtual int getGameMode() const { return gameMode_; }
    void setGameMode(int mode) { gameMode_ = mode; }
    int getCreepsKilled() const { return creepsKilled_; }
    unsigned getScore() const { return score_; }
    bool isFinished() const { return finished_; }

private:
    bool isDying(const Unit* unit) const;
    void removeFrom(Units& list, const Unit* unit);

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
};
