/*
 * Walks a unit up to its target and stops it within reach. Each update runs desantUpdate before
 * the base one: when ready to fire at a target out of reach, the unit sets off along a grid path
 * through moveToTarget; while moving, it picks a target once the search delay has passed. Both
 * steps share the target list and reachTo.
 */
#include "battle/units/UnitDesant.h"

#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "framework/core/xmlLoader.h"

namespace {

enum Key : int { kHandRadius, kHandRadiusSector, kKeyCount };
constexpr const char* kKeyNames[kKeyCount] = {"handradius", "handradiussector"};
// Ids 1320 and 1321 become keys 0 and 1; other ids go to Unit.
constexpr int kDesantKeyBase = 1320;

int keyOf(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (name == kKeyNames[i]) return i;
    return -1;
}

}  // namespace

UnitDesant* UnitDesant::create() {
    auto unit = make_intrusive<UnitDesant>();
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

void UnitDesant::bookProperties() {
    for (int i = 0; i < kKeyCount; ++i) xmlLoader::bookProperty(kKeyNames[i], kDesantKeyBase + i);
}

bool UnitDesant::setProperty(int id, const std::string& value) {
    if (id >= kDesantKeyBase && id < kDesantKeyBase + kKeyCount)
        return applyDesantKey(id - kDesantKeyBase, value);
    return Unit::setProperty(id, value);
}

bool UnitDesant::setProperty(const std::string& name, const std::string& value) {
    if (int key = keyOf(name); key >= 0) return applyDesantKey(key, value);
    return Unit::setProperty(name, value);
}

bool UnitDesant::applyDesantKey(int key, const std::string& value) {
    (key == kHandRadius ? handRadius_ : handRadiusSector_) = strToFloat(value);
    return true;
}

void UnitDesant::on_move() {
    Unit::on_move();
    // A new move waits out the search delay again.
    searchTimer_ = 0;
}

void UnitDesant::update(float dt) {
    desantUpdate(dt);
    Unit::update(dt);
}

float UnitDesant::reachTo(const Unit* target) const {
    // Measured between centres: hand radius 10 with body radii 5 and 8 reaches 23.
    return handRadius_ + getPhisicsBodyRadius() + target->getPhisicsBodyRadius();
}

void UnitDesant::desantUpdate(float dt) {
    GameBoard* board = getGameBoard();
    Targets& targets = targetList();
    if (isState(state_readyfire) && !targets.empty()) {
        if (getPosition().distance(targets.front()->getPosition()) > reachTo(targets.front().get())) {
            if (!getIsRandomTarget() && board) {
                Unit* nearest = board->findNearestTarget(this);
                // With no nearest target the old one stays and is followed.
                if (nearest && nearest != targets.front().get()) targets.front() = nearest;
            }
            moveToTarget();
        }
    }
    if (isState(state_move) && stopOnFindTarget()) {
        searchTimer_ += dt;
        // The timer is not reset here, so past the delay the search repeats every frame of the
        // move.
        if (searchTimer_ <= kSearchDelay || !board) return;
        Unit* candidate = nullptr;
        if (getIsRandomTarget())
            candidate = targets.empty() ? board->findRandomTarget(this) : targets.front().get();
        else
            candidate = board->findNearestTarget(this);
        if (!candidate) return;
        // The candidate may be the list's own front entry; this reference keeps it alive while
        // assign replaces the list.
        IntrusivePtr<Unit> hold(candidate);
        targets.assign(1, hold);
        if (getPosition().distance(candidate->getPosition()) < reachTo(candidate)) stop();
    }
}

void UnitDesant::moveToTarget() {
    GameBoard* board = getGameBoard();
    Targets& targets = targetList();
    if (!board || !board->getGrid() || targets.empty()) return;
    engine::Vec2 goal = targets.front()->getPosition();
    RoutePoints path = board->getGrid()->buildPath(getPosition(), goal);
    if (path.empty()) return;
    // Inserted before the last point is overwritten, so even a one-point path becomes two points:
    // position, then goal.
    path.insert(path.begin(), getPosition());
    path.back() = goal;
    getMover().setRoute(path);
    move();
}
