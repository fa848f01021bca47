/*
 * Moves a battle on frame by frame: units join the living list, or the pending one while it is
 * locked, choose targets, act, and leave through the dying list or straight off the map. Target
 * choice and collisions find neighbours in grids whose indices are positions in a list, then
 * confirm them with the exact ellipse tests. A death takes two steps, preDeath when health runs
 * out and death when the dying state ends, while remove serves units that leave without dying. The
 * scratch lists are members shared between passes, so a pass must not start while another still
 * reads the same list.
 */
#include "battle/board/GameBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/core/logging.h"
#include "app/services/Config.h"
#include "app/services/UserData.h"
#include "battle/board/IGameLayer.h"
#include "battle/routes/RouteGeometry.h"
#include "battle/units/Hero.h"
#include "battle/units/UnitFile.h"
#include "battle/units/UnitRobot.h"
#include "engine/resources/FileUtils.h"

namespace {

// Negative means not read yet. The stored value is positive, so -1 cannot be mistaken for one;
// resetIsometricValue puts -1 back to force a new read.
float cachedIsometricValue = -1;

bool contains(const GameBoard::Units& list, const Unit* unit) {
    for (const IntrusivePtr<Unit>& entry : list)
        if (entry.get() == unit) return true;
    return false;
}

// Every type bit the attacker's type test could accept; 0 means it accepts nothing.
unsigned acceptedTypeBits(const Unit* attacker) {
    // Must accept at least what checkTargetByUnitType accepts. The target pass skips attackers and
    // leaves units out of grids by these bits, so a kind missing here would never be found by it.
    // Being wider is harmless, as the exact test still runs.
    if (unsigned wanted = attacker->getTargetTypes()) return wanted;
    switch (attacker->getType()) {
        case UnitType::creep:
            return UnitType::desant | UnitType::hero;
        case UnitType::other:
            return UnitType::other;
        default:
            return UnitType::creep;
    }
}

float raisedAngle(float degrees) {
    while (degrees < 0) degrees += 360;
    return degrees;
}

}  // namespace

GameBoard::GameBoard() {
    grantDefaultBonusItems();
}

GameBoard::~GameBoard() {
    releaseUnits();
}

// Targets and damagers point both ways between units: a board that lets its units go breaks those
// links, or the units keep each other alive.
void GameBoard::releaseUnits() {
    for (const Units* list : {&units_, &pendingUnits_, &dyingUnits_})
        for (const IntrusivePtr<Unit>& unit : *list) unit->releaseUnits();
    if (robot_) robot_->releaseUnits();
}

// Once per player: the bonus items a new player starts with. Saved at once, so an end of the
// process before the next save cannot grant them again.
void GameBoard::grantDefaultBonusItems() {
    UserData& data = UserData::shared();
    // A player with no stored flag reads true and gets the items; false is written below once they
    // are granted.
    if (!data.get<bool>("bonusitemdefaultgetted", true)) return;
    pugi::xml_document document;
    std::string text = engine::FileUtils::shared().readText("ini/bonusitems.xml");
    document.load_buffer(text.data(), text.size());
    for (pugi::xml_node item : document.document_element().children()) {
        if (item.type() != pugi::node_element) continue;
        int index = item.attribute("default").as_int(0);
        data.bonusitem_add(index, item.attribute("initcount").as_int(index));
    }
    data.write("bonusitemdefaultgetted", false);
    data.save();
}

void GameBoard::startGame() {
    waveGenerator_.start();
    if (gameLayer_) gameLayer_->startGame();
    startTime_ = double(UserData::getCurrentTime());
    online_onGameStarted();
}

void GameBoard::clear() {
    // Must come before the lists are emptied: the links between units are broken by walking those
    // lists.
    releaseUnits();
    units_.clear();
    heroes_.clear();
    robot_ = nullptr;
    pendingUnits_.clear();
    dyingUnits_.clear();
    creepsRoutes_.clear();
    finishParams_.reserved = finishParams_.score = finishParams_.goldSpent = finishParams_.healthLeft =
        finishParams_.startHealth = 0;
    currentLevelIndex_ = -1;
    wavesFinished_ = finished_ = waveFinished_ = false;
    star1_ = star2_ = star3_ = 1;
}

void GameBoard::update(float dt) {
    resolveUnitsCollisitions(dt);
    updateSkills(dt);
    // The finished flag is tested again before each later step rather than once, so a step that
    // ends the game stops the ones after it in the same frame.
    if (!finished_) waveGenerator_.update(dt);
    if (!finished_) refreshTargetsForTowers();
    createPreloadedUnits(dt);
    // The copy holds every dying unit through its update, which may take it off the board.
    scratchDying_ = dyingUnits_;
    for (const IntrusivePtr<Unit>& unit : scratchDying_) unit->update(dt);
    scratchDying_.clear();
    // After the end the living units stand still, while the dying ones above still run their
    // deaths to the end.
    if (!finished_) {
        lockUnits();
        // The lock holds back additions only. A death can still take a tower off the list during
        // this walk, so the size is read again on each turn and the pointer keeps the unit alive
        // through its own update.
        for (std::size_t i = 0; i < units_.size(); ++i) {
            IntrusivePtr<Unit> unit = units_[i];
            unit->update(dt);
        }
        unlockUnits();
    }
    // Runs after the unlock, so units spawned this frame are already in the list, and a dying unit
    // whose health came back rejoins it directly.
    dispatchDeathUnits();
    checkWaveFinished();
    checkGameFinished();
}

void GameBoard::updateSkills(float dt) {
    // The index moves on only when an entry stays, because an erase shifts the next one into its
    // place. With 0.05 s left and a step of 0.1, the time becomes -0.05 and the unit goes now.
    for (std::size_t i = 0; i < timedUnits_.size();) {
        timedUnits_[i].second -= dt;
        if (timedUnits_[i].second > 0) {
            ++i;
            continue;
        }
        // Holds the unit while it is erased from both lists, since either may have the last
        // reference.
        IntrusivePtr<Unit> unit = timedUnits_[i].first;
        timedUnits_.erase(timedUnits_.begin() + long(i));
        // remove does not touch the living list itself, so the caller takes the unit off first.
        removeFrom(units_, unit.get());
        remove(unit.get());
    }
}

void GameBoard::createPreloadedUnits(float dt) {
    for (std::size_t i = 0; i < preloadedUnits_.size();) {
        preloadedUnits_[i].first -= dt;
        if (preloadedUnits_[i].first > 0) {
            ++i;
            continue;
        }
        IntrusivePtr<Unit> unit = preloadedUnits_[i].second;
        preloadedUnits_.erase(preloadedUnits_.begin() + long(i));
        unit->setGameBoard(this);
        addUnit(unit.get());
        // The order counts: addUnit already adds the additional order for the layer. With a local
        // order of 10 and an additional 5, the layer gets 15 and the unit then stores 15; raised
        // first, the layer would get 20.
        unit->setLocalZOrder(unit->getLocalZOrder() + unit->getAdditionalZorder());
    }
}

// --- The unit list

void GameBoard::addUnit(Unit* unit) {
    if (!unit) return;
    if (isLocked())
        pendingUnits_.emplace_back(unit);
    else
        units_.emplace_back(unit);
    // The layer gets the node at once, even when the unit waits among the pending ones.
    if (gameLayer_) gameLayer_->addUnitNode(unit, unit->getLocalZOrder() + unit->getAdditionalZorder());
}

void GameBoard::unlockUnits() {
    // Locks nest, so two locks need two unlocks. An unlock without a lock leaves the count at 0
    // and only lets waiting units in.
    if (lockCount_ > 0) --lockCount_;
    if (lockCount_ > 0 || pendingUnits_.empty()) return;
    // Pending units go to the end in the order they came, so positions already in the list keep
    // their meaning.
    units_.insert(units_.end(), pendingUnits_.begin(), pendingUnits_.end());
    pendingUnits_.clear();
}

bool GameBoard::isDying(const Unit* unit) const {
    return contains(dyingUnits_, unit);
}

void GameBoard::removeFrom(Units& list, const Unit* unit) {
    // Compares pointers and erases the first match, keeping the order of the rest, which decides
    // who is targeted first. A unit that is not in the list changes nothing.
    auto found = std::find_if(list.begin(), list.end(),
                              [unit](const IntrusivePtr<Unit>& e) { return e.get() == unit; });
    if (found != list.end()) list.erase(found);
}

// --- Creation

IntrusivePtr<Unit> GameBoard::buildCreep(const std::string& name) {
    IntrusivePtr<Unit> unit = UnitFile::build(name);
    if (!unit) return nullptr;
    unit->setGameBoard(this);
    unit->setName(name);
    return unit;
}

Unit* GameBoard::createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex) {
    if (creepsRoutes_.empty()) {
        if (!noRoutesLogged_)
            log_once("the board has no routes; creep [%s] and later ones are not created", name.c_str());
        noRoutesLogged_ = true;
        return nullptr;
    }
    IntrusivePtr<Unit> unit = buildCreep(name);
    if (!unit) return nullptr;
    if (gameMode_ == 2) {
        unit->setDamageRate(3);
        unit->setDefaultHealth(1.2f * unit->getDefaultHealth());
        unit->setCurrentHealth(1.2f * unit->getDefaultHealth());
    }
    // A random lane is drawn here and written back to the local variable, so the lane stored on
    // the unit below is the one it really walks.
    unit->getMover().setRoute(getRandomRoute(routeIndex, lane));
    unit->move();
    unit->setRouteIndex(routeIndex);
    unit->setRouteSubType(lane);
    if (gameLayer_) gameLayer_->onCreateUnit(unit.get());
    addUnit(unit.get());
    online_onCreepWasCreated(unit.get());
    // The raw pointer stays valid after the local reference goes because the living or pending
    // list now holds the unit.
    return unit.get();
}

// Walks the given points, so it works on a board without routes and sets neither a route index nor
// a lane on the unit.
Unit* GameBoard::createCreep(const std::string& name, const RoutePoints& points, const engine::Vec2&) {
    IntrusivePtr<Unit> unit = buildCreep(name);
    if (!unit) return nullptr;
    if (gameMode_ == 2) {
        unit->setDamageRate(3);
        unit->setDefaultHealth(1.2f * unit->getDefaultHealth());
        unit->setCurrentHealth(1.2f * unit->getDefaultHealth());
    }
    unit->getMover().setRoute(points);
    unit->move();
    if (gameLayer_) gameLayer_->onCreateUnit(unit.get());
    addUnit(unit.get());
    online_onCreepWasCreated(unit.get());
    return unit.get();
}

// --- Deaths and removal

void GameBoard::dispatchDeathUnits() {
    scratchDead_.clear();
    scratchArrived_.clear();
    // Gathers first and acts afterwards, because preDeath and remove change the lists walked here.
    for (const Units* list : {&units_, &dyingUnits_}) {
        for (const IntrusivePtr<Unit>& unit : *list) {
            // Death is tested before arrival: a creep killed on the frame it reaches the end of
            // its route dies for score and takes no health from the player.
            if (!isDying(unit.get()) && isDeathUnit(unit.get()))
                scratchDead_.push_back(unit);
            else if (unit->getType() == UnitType::creep && unit->getMoveFinished())
                scratchArrived_.push_back(unit);
        }
    }
    for (const IntrusivePtr<Unit>& unit : scratchDead_) {
        // Handling an earlier unit may have taken this one off the board already, so its place in
        // the list is checked again.
        if (!contains(units_, unit.get())) continue;
        removeFrom(units_, unit.get());
        preDeath(unit.get());
    }
    for (std::size_t i = 0; i < dyingUnits_.size();) {
        IntrusivePtr<Unit> unit = dyingUnits_[i];
        // A dying unit whose health has risen above 0 returns to the living; the index stays put
        // after the erase so that the next entry is not skipped.
        if (unit->getCurrentHealth() <= 0) {
            ++i;
            continue;
        }
        dyingUnits_.erase(dyingUnits_.begin() + long(i));
        (isLocked() ? pendingUnits_ : units_).push_back(unit);
        if (gameLayer_) gameLayer_->onDeathCanceled(unit.get());
    }
    for (const IntrusivePtr<Unit>& unit : scratchArrived_) {
        // Also drops the dying creeps gathered above: their walk may be finished, but they are not
        // in the living list and must not cost health.
        if (!contains(units_, unit.get())) continue;
        removeFrom(units_, unit.get());
        remove(unit.get());
    }
    scratchDead_.clear();
    scratchArrived_.clear();
}

void GameBoard::preDeath(Unit* unit) {
    // The unit's cost is credited as the death begins; the score from getScoreForUnit waits until
    // death.
    addLevelScore(int(unit->getCost()));
    if (gameLayer_) gameLayer_->onDeathUnit(unit);
    for (const IntrusivePtr<Unit>& other : units_)
        if (other->getTarget() == unit) other->capture_target(nullptr);
    // Without this, updateSkills would later remove a unit that is already dying, and charge its
    // life cost.
    for (std::size_t i = 0; i < timedUnits_.size(); ++i) {
        if (timedUnits_[i].first.get() != unit) continue;
        timedUnits_.erase(timedUnits_.begin() + long(i));
        break;
    }
    unit->capture_targets({});
    // A unit that entered its death by itself (a bullet that landed) keeps its death as it runs:
    // stopping it again would lead it out before the board holds it among the dying.
    if (!unit->isState(MachineUnit::state_death)) {
        unit->stop();
        unit->die();
    }
    dyingUnits_.emplace_back(unit);
}

void GameBoard::death(Unit* unit) {
    // The caller's pointer may rest on a reference that the lists below give up, so one is kept to
    // the end of the method.
    IntrusivePtr<Unit> hold(unit);
    // Only a unit that preDeath put among the dying gives a score here. The hero, robot and tower
    // steps further down run for a unit outside that list too.
    if (isDying(unit)) {
        // Projectiles and ability objects end their own lives: no kill, no score.
        bool killed = unit->getType() != UnitType::skill;
        if (killed) score_ += getScoreForUnit(unit);
        if (gameLayer_) gameLayer_->removeUnitNode(unit);
        unit->removeFromParent();
        removeFrom(dyingUnits_, unit);
        if (killed && isLocalBoard()) UserData::shared().achievementCounter("ke", 1);
    }
    if (unit->getType() & UnitType::hero) {
        auto found = std::find_if(heroes_.begin(), heroes_.end(),
                                  [unit](const IntrusivePtr<Hero>& hero) { return hero.get() == unit; });
        if (found != heroes_.end()) heroes_.erase(found);
    }
    if (unit == robot_.get()) robot_ = nullptr;
    if (unit->getType() == UnitType::tower) {
        removeFrom(units_, unit);
        // False means no refund: a tower that dies is not a sale.
        removeTower(unit, false);
    }
    writeGameScore(int(score_));
}

void GameBoard::remove(Unit* unit) {
    IntrusivePtr<Unit> hold(unit);
    // The life cost is taken whenever a unit leaves this way, for an expired timed unit as well as
    // for a creep at the end of its route.
    if (unit->getLifeCost() > 0) {
        playSound("##sound_gameplayerdamage##");
        subHealth(unit->getLifeCost());
    }
    if (gameLayer_) gameLayer_->removeUnitNode(unit);
    for (const IntrusivePtr<Unit>& other : units_)
        if (contains(other->getTargets(), unit)) other->capture_targets({});
}

void GameBoard::onKill(Unit*, Unit* victim) {
    if (victim && victim->getType() == UnitType::creep) ++creepsKilled_;
}

unsigned GameBoard::getScoreForUnit(Unit* unit) {
    // The fraction is cut before the division, and the division cuts again before the
    // multiplication. Health 100 at rate 1 gives 100; a damager of level 2 makes it 100 / 3 = 33,
    // times 3 = 99, while level 1 gives 50 × 3 = 150.
    unsigned score = unsigned(unit->getHealth() * unit->getRate());
    if (Unit* damager = unit->getCurrentDamager()) {
        // A level of 2^32 − 1 would wrap the divisor to 0.
        unsigned divisor = std::max(damager->getLevel() + 1, 1u);
        score = score / divisor * 3;
    }
    return score;
}

bool GameBoard::isDeathUnit(Unit* unit) {
    return unit->getCurrentHealth() <= 0;
}

// --- Targets

void GameBoard::refreshTargetsForTowers() {
    // Units added during the pass must wait, or the list would grow beyond what the grids were
    // built from.
    lockUnits();
    // Most units look for kinds the board does not hold (creeps for heroes): they skip the walk.
    unsigned typesPresent = 0;
    for (const IntrusivePtr<Unit>& unit : units_) typesPresent |= unit->getType();
    bool gridBuilt = false;
    // The grids keep their storage between frames but their contents are stale, so they are marked
    // for rebuilding on first use.
    for (TypedGrid& grid : targetGrids_) grid.built = false;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        Unit* unit = units_[i].get();
        std::size_t max = std::size_t(std::max(unit->getMaxTargets(), 0));
        if ((acceptedTypeBits(unit) & typesPresent) == 0) max = 0;
        // Without allowed angles the direction test fails every target (projectiles have none).
        if (unit->getMover().getAllowAngles().empty()) max = 0;
        Units& targets = scratchTargets_;
        // Targets that still pass are kept ahead of new ones, so a unit stays on its target
        // instead of switching when another comes into range.
        targets = unit->getTargets();
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [unit](const IntrusivePtr<Unit>& t) {
                                         return !checkAvailableTarget(t.get(), unit);
                                     }),
                      targets.end());
        if (targets.size() < max) {
            // Measured only when some unit is short of targets; a frame in which nobody needs a
            // search builds no grid.
            if (!gridBuilt) measureTargets();
            gridBuilt = true;
            // Only units of the kinds it accepts that the grid puts near can pass the tests; they
            // come in list order.
            bool near = queryTargetGrid(unit, targetGridFor(acceptedTypeBits(unit)), scratchIndices_);
            // The grids index the list as the pass found it: past its end now is no unit.
            if (near)
                scratchIndices_.erase(std::lower_bound(scratchIndices_.begin(), scratchIndices_.end(),
                                                       std::uint32_t(units_.size())),
                                      scratchIndices_.end());
            // When the grid gives no answer, the whole list is walked and k is itself the position
            // in it.
            std::size_t count = near ? scratchIndices_.size() : units_.size();
            auto candidateAt = [&](std::size_t k) { return units_[near ? scratchIndices_[k] : k].get(); };
            // A fixed chooser takes the first fits in list order, so it can stop early; a random
            // one must gather all of them before it draws.
            if (!unit->getIsRandomTarget()) {
                for (std::size_t k = 0; k < count && targets.size() < max; ++k) {
                    Unit* candidate = candidateAt(k);
                    if (!contains(targets, candidate) && checkAvailableTarget(candidate, unit))
                        targets.emplace_back(candidate);
                }
            } else {
                Units& candidates = scratchCandidates_;
                candidates.clear();
                for (std::size_t k = 0; k < count; ++k) {
                    Unit* candidate = candidateAt(k);
                    if (!contains(targets, candidate) && checkAvailableTarget(candidate, unit))
                        candidates.emplace_back(candidate);
                }
                while (!candidates.empty() && targets.size() < max) {
                    std::size_t pick = std::size_t(lrand48()) % candidates.size();
                    targets.push_back(candidates[pick]);
                    // Drawn without putting back, so one unit cannot fill two target slots.
                    candidates.erase(candidates.begin() + long(pick));
                }
                candidates.clear();
            }
        }
        // Called with an empty list too, which is how a unit lets go of targets that left its
        // range.
        unit->capture_targets(targets);
    }
    // The scratch list holds references and would keep units alive until the next pass.
    scratchTargets_.clear();
    unlockUnits();
}

// One walk over the units for the pass: their kinds and positions, which every grid of the pass
// is built from, and the sizes that bound a search.
void GameBoard::measureTargets() {
    bodyRadiusMin_ = bodyRadiusMax_ = 0;
    float reach = 0;
    passTypes_.resize(units_.size());
    passPositions_.resize(units_.size());
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const Unit& unit = *units_[i];
        float body = unit.getPhisicsBodyRadius();
        // The first unit sets both bounds. Starting from 0 would make the smallest body 0 even if
        // all were 12.
        bodyRadiusMin_ = i == 0 ? body : std::min(bodyRadiusMin_, body);
        bodyRadiusMax_ = i == 0 ? body : std::max(bodyRadiusMax_, body);
        reach = std::max(reach, std::fabs(unit.getRadius()));
        passTypes_[i] = unit.getType();
        passPositions_[i] = unit.getPosition();
    }
    // Cells about half the widest range: a query looks at some 5 × 5 of them.
    targetCell_ = std::max(reach / 2, 16.f);
}

// A grid of the units with any of the type bits, indexed as the unit list: creeps looking for
// heroes then meet only the heroes near them, not every creep around. Built once per pass.
const UnitGrid& GameBoard::targetGridFor(unsigned types) {
    auto found = std::find_if(targetGrids_.begin(), targetGrids_.end(),
                              [types](const TypedGrid& grid) { return grid.types == types; });
    if (found == targetGrids_.end()) {
        // Adding an entry may move the others, so the iterator is taken again afterwards, and a
        // grid returned by an earlier call must not be used beyond this point.
        targetGrids_.push_back({types, false, {}});
        found = targetGrids_.end() - 1;
    }
    if (!found->built) {
        // Of 10 units, 6 matching give 12 > 10 and the grid takes them all; 5 give 10 > 10, which
        // is false, and the others are left out.
        std::size_t matching = 0;
        for (unsigned type : passTypes_) matching += (type & types) != 0;
        // Leaving out a few units gains nothing: the grid of all of them serves.
        bool all = 2 * matching > passTypes_.size();
        scratchPositions_.clear();
        // A unit left out keeps its slot with a position that is not a number, so an index in the
        // grid is still the index in the unit list.
        constexpr float kNowhere = std::numeric_limits<float>::quiet_NaN();
        for (std::size_t i = 0; i < passTypes_.size(); ++i)
            scratchPositions_.push_back(all || (passTypes_[i] & types) ? passPositions_[i]
                                                                       : engine::Vec2(kNowhere, kNowhere));
        found->grid.build(scratchPositions_, targetCell_);
        found->built = true;
    }
    return found->grid;
}

// The box around the attacker outside which the ellipse test fails for every unit on the board,
// widened by a margin far above the tests' rounding.
bool GameBoard::queryTargetGrid(const Unit* attacker, const UnitGrid& grid,
                                std::vector<std::uint32_t>& out) const {
    // With a radius of 100, an own body of 10 and bodies on the board from 5 to 20, own is 110 and
    // the reach 130. Absolute values are taken because the ellipse test squares its radius, so a
    // negative sum counts by its size.
    float own = attacker->getRadius() + attacker->getPhisicsBodyRadius();
    float reach = std::max(std::fabs(own + bodyRadiusMin_), std::fabs(own + bodyRadiusMax_));
    const engine::Vec2& at = attacker->getPosition();
    float margin = 1e-3f + 1e-5f * (reach + std::fabs(at.x) + std::fabs(at.y));
    float half = reach * 1.001f + margin;
    // The ellipse test stretches vertical distance by the isometric value, so the box is lower by
    // the same factor: at 2, a half width of 130 needs a half height of about 65.
    return grid.query(at, half, half / isometricValue() + margin, out);
}

Unit* GameBoard::findNearestTarget(Unit* unit) {
    Unit* nearest = nullptr;
    // The starting bound is a squared distance, so candidates about 99,999 or more away are not
    // returned. Nearness is the plain distance, without the isometric stretch that decides range;
    // on a tie the earlier unit in the list wins.
    float best = 9.9998e9f;
    for (const IntrusivePtr<Unit>& candidate : units_) {
        if (!checkAvailableTarget(candidate.get(), unit)) continue;
        float distance = candidate->getPosition().distanceSquared(unit->getPosition());
        if (distance < best) {
            best = distance;
            nearest = candidate.get();
        }
    }
    return nearest;
}

Unit* GameBoard::findRandomTarget(Unit* unit) {
    // Uses the same candidate list as the random branch of refreshTargetsForTowers, so it must not
    // be called while that list is being filled.
    scratchCandidates_.clear();
    for (const IntrusivePtr<Unit>& candidate : units_)
        if (checkAvailableTarget(candidate.get(), unit)) scratchCandidates_.push_back(candidate);
    if (scratchCandidates_.empty()) return nullptr;
    Unit* chosen = scratchCandidates_[std::size_t(lrand48()) % scratchCandidates_.size()].get();
    scratchCandidates_.clear();
    return chosen;
}

// Appends to out without emptying it, and tests only the unit's position: body size, kind, layer
// and health play no part.
void GameBoard::getTargetsByRadius(Units& out, const engine::Vec2& point, float radius) {
    for (const IntrusivePtr<Unit>& unit : units_)
        if (checkRadiusByEllipse(unit->getPosition(), point, radius)) out.push_back(unit);
}

void GameBoard::applyDamageBySector(Unit* attacker, int colour, bool critical) {
    // Keeps the attacker alive through the loop, whatever the damage it deals sets off.
    IntrusivePtr<Unit> hold(attacker);
    int count = 0;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        IntrusivePtr<Unit> victim = units_[i];
        // A unit killed earlier in this frame is not hit, nor counted, again.
        if (victim->getCurrentHealth() <= 0) continue;
        // Narrower than checkAvailableTarget: neither the allowed angles nor the entering state is
        // tested, so area damage also reaches units that could not be aimed at.
        if (!checkTargetByUnitType(victim.get(), attacker) ||
            !checkTargetByUnitLayer(victim.get(), attacker) ||
            !checkTargetByDistance(attacker, victim.get()) || !checkTargetBySector(victim.get(), attacker))
            continue;
        victim->applyDamage(attacker, colour, 1, critical);
        if (gameLayer_) gameLayer_->createShootEffect(attacker, victim.get(), attacker->getEffectOnShoot());
        if (++count >= attacker->getMaxTargets()) break;
    }
}

bool GameBoard::checkTargetByUnitType(const Unit* target, const Unit* attacker) {
    unsigned wanted = attacker->getTargetTypes();
    if (wanted != 0) return (target->getType() & wanted) != 0;
    switch (attacker->getType()) {
        case UnitType::creep:
            return (target->getType() & (UnitType::desant | UnitType::hero)) != 0;
        case UnitType::other:
            return target->getType() == UnitType::other;
        default:
            return (target->getType() & UnitType::creep) != 0;
    }
}

bool GameBoard::checkTargetByUnitLayer(const Unit* target, const Unit* attacker) {
    return (target->getUnitLayer() & attacker->getAllowTargets()) != 0;
}

bool GameBoard::checkTargetByDistance(const Unit* attacker, const Unit* target) {
    // Range is measured from body edge to body edge: a radius of 100 with bodies of 15 and 10
    // reaches 125 between centres.
    float reach = attacker->getRadius() + target->getPhisicsBodyRadius() + attacker->getPhisicsBodyRadius();
    return checkRadiusByEllipse(attacker->getPosition(), target->getPosition(), reach);
}

// Takes the reach as given; body sizes are not added.
bool GameBoard::checkTargetByDistance(const Unit* attacker, const engine::Vec2& point, float reach) {
    return checkRadiusByEllipse(attacker->getPosition(), point, reach);
}

bool GameBoard::checkRadiusByEllipse(const engine::Vec2& a, const engine::Vec2& b, float r) {
    ++distanceTests_;
    float dx = a.x - b.x;
    // With an isometric value of 2 and r = 100, a point 60 to the side is inside, but one 60 above
    // counts as 120 and is outside. The border itself is inside.
    float dy = std::fabs(a.y - b.y) * isometricValue();
    return dx * dx + dy * dy <= r * r;
}

bool GameBoard::checkTargetBySector(const Unit* target, const Unit* attacker) {
    if (!attacker->getDamageBySector()) return true;
    float a = raisedAngle(float(attacker->getLastAngle()));
    float d = raisedAngle(getDirectionByVector(target->getPosition() - attacker->getPosition()));
    return std::fabs(a - d) <= attacker->getDamageBySectorAngle();
}

bool GameBoard::checkTargetByDirection(const Unit* attacker, const Unit* target) {
    const Mover& mover = attacker->getMover();
    float t = float(mover.getAngleThresold());
    // Without a threshold any allowed angle sees every direction: no angle to compute.
    if (t == 0) return !mover.getAllowAngles().empty();
    float d = getDirectionByVector(target->getPosition() - attacker->getPosition());
    while (d < 0) d += 360;
    while (d >= 360) d -= 360;
    for (unsigned angle : mover.getAllowAngles()) {
        // The range may cross 0, as d was brought into 0 to 360 above. Angle 350 with threshold 20
        // gives 330 to 370, met by d above 330 or up to 10; angle 10 gives -10 to 30, met by d
        // from 350 or up to 30.
        float low = float(angle) - t, high = float(angle) + t;
        if (high >= 360) {
            if (d > low || d <= high - 360) return true;
        } else if (low < 0) {
            if (d >= low + 360 || d <= high) return true;
        } else if (d >= low && d <= high) {
            return true;
        }
    }
    return false;
}

bool GameBoard::checkAvailableTarget(Unit* target, Unit* attacker) {
    // Callers pass whole unit lists, the attacker included, and rely on this to refuse it.
    if (!target || !attacker || target == attacker) return false;
    // All tests are plain questions; the cheap and the selective ones go first.
    return target->getCurrentHealth() > 0 && checkTargetByUnitLayer(target, attacker) &&
           checkTargetByUnitType(target, attacker) && checkTargetByDistance(attacker, target) &&
           !target->isState(MachineUnit::state_enter) && attacker->checkTargetByDistance(target) &&
           checkTargetByDirection(attacker, target);
}

float GameBoard::isometricValue() {
    if (cachedIsometricValue < 0) {
        float value = Config::shared().get<float>("isometricValue");
        // Must stay above 0: the grid searches divide by it.
        cachedIsometricValue = value > 0 ? value : 1.f;
    }
    return cachedIsometricValue;
}

void GameBoard::resetIsometricValue() {
    cachedIsometricValue = -1;
}

// --- Routes

void GameBoard::resolveUnitsCollisitions(float dt) {
    scratchTargets_.clear();
    scratchPositions_.clear();
    float bodyMin = 0, bodyMax = 0;
    for (const IntrusivePtr<Unit>& unit : units_) {
        // Units in the move state neither push nor are pushed, so walking creeps keep to their
        // routes.
        if (unit->isState(MachineUnit::state_move)) continue;
        float body = unit->getPhisicsBodyRadius();
        bodyMin = scratchTargets_.empty() ? body : std::min(bodyMin, body);
        bodyMax = scratchTargets_.empty() ? body : std::max(bodyMax, body);
        scratchTargets_.push_back(unit);
        // Runs parallel to the gathered units: the same index means the same unit here, in the
        // grid and in the loop below.
        scratchPositions_.push_back(unit->getPosition());
    }
    // Each unit meets the later ones near it, found in cells and taken in list order, so the pushes
    // are those of testing every later unit; a unit leaves the cells once its own turn is done.
    collisionGrid_.build(scratchPositions_, std::max(0.9f * 2 * std::fabs(bodyMax), 8.f));
    // The push is a share of the distance between the centres: at dt = 0.05 the share is 0.1, so
    // units 10 apart each move 1 unit away from the other with no damping, and a damping of 1
    // keeps a unit in place.
    float k = 2 * dt;
    for (std::size_t i = 0; i < scratchTargets_.size(); ++i) {
        Unit* first = scratchTargets_[i].get();
        collisionGrid_.erase(i);
        // The first unit's own position stays that of the start of its pass.
        engine::Vec2 from = scratchPositions_[i];
        float firstRadius = 0.9f * first->getPhisicsBodyRadius();
        float reach =
            std::max(std::fabs(firstRadius + 0.9f * bodyMin), std::fabs(firstRadius + 0.9f * bodyMax));
        float margin = 1e-3f + 1e-5f * (reach + std::fabs(from.x) + std::fabs(from.y));
        float half = reach * 1.001f + margin;
        bool near = collisionGrid_.query(from, half, half / isometricValue() + margin, scratchIndices_);
        std::size_t count = near ? scratchIndices_.size() : scratchTargets_.size();
        // The grid holds only later units by now, so its answer is used from the start; the plain
        // walk has to begin after i.
        for (std::size_t n = near ? 0 : i + 1; n < count; ++n) {
            std::size_t j = near ? scratchIndices_[n] : n;
            Unit* second = scratchTargets_[j].get();
            // Bodies count at nine tenths, so a slight overlap is allowed: two of radius 20 are
            // pushed only within 36.
            float r = firstRadius + 0.9f * second->getPhisicsBodyRadius();
            if (!checkRadiusByEllipse(from, scratchPositions_[j], r)) continue;
            engine::Vec2 delta = from - scratchPositions_[j];
            // Starts from the same point for each neighbour, so with several of them the last push
            // stands, whereas the pushes on a second unit add up.
            first->setPosition(from + delta * k * (1 - first->getPhisicsDamping()));
            scratchPositions_[j] = scratchPositions_[j] - delta * k * (1 - second->getPhisicsDamping());
            second->setPosition(scratchPositions_[j]);
            // Later searches in this pass must find the pushed unit where it now stands.
            collisionGrid_.move(j, scratchPositions_[j]);
        }
    }
    scratchTargets_.clear();
}

RoutePoints GameBoard::getRandomRoute(unsigned index, RouteSubType& subType) const {
    if (creepsRoutes_.empty()) return {};
    // The index wraps: on a board of 3 routes, 7 means route 1.
    const TripleRoute& route = creepsRoutes_[index % creepsRoutes_.size()];
    if (subType == RouteSubType::random) subType = RouteSubType(lrand48() % 3);
    return route.lane(subType);
}

TripleRoute GameBoard::getRoute(const engine::Vec2& point, float& distance) const {
    const TripleRoute* found = nullptr;
    // The caller's distance is the limit, and it shrinks with each closer route found; on a tie
    // the earlier route stays.
    float best = distance;
    for (const TripleRoute& route : creepsRoutes_) {
        float d = 0;
        checkPointOnRoute(point, route, best, &d);
        if (d < best) {
            best = d;
            found = &route;
        }
    }
    // With no route in reach, the distance comes back unchanged beside an empty route.
    distance = best;
    return found ? *found : TripleRoute{};
}
