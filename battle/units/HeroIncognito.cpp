/*
 * Adds an escape to the hero: when its health falls past a threshold, it jumps to a random
 * reachable point on a creep lane. Health changes made through the virtual setCurrentHealth() are
 * watched here, which covers the regeneration in Hero as well as other callers. A jump needs a
 * charge left and enough time since the last one, and uses up both only when a place is found.
 */
#include "battle/units/HeroIncognito.h"

#include <cstdlib>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "framework/core/xmlLoader.h"

namespace {

enum Key : int { kFrequence, kTeleports, kKeyCount };
constexpr const char* kKeyNames[kKeyCount] = {"frequence", "teleports"};
constexpr int kIncognitoKeyBase = 1340;

int keyOf(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (name == kKeyNames[i]) return i;
    return -1;
}

}  // namespace

HeroIncognito* HeroIncognito::create() {
    auto unit = make_intrusive<HeroIncognito>();
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

void HeroIncognito::bookProperties() {
    for (int i = 0; i < kKeyCount; ++i) xmlLoader::bookProperty(kKeyNames[i], kIncognitoKeyBase + i);
}

bool HeroIncognito::setProperty(int id, const std::string& value) {
    if (id >= kIncognitoKeyBase && id < kIncognitoKeyBase + kKeyCount)
        return applyIncognitoKey(id - kIncognitoKeyBase, value);
    return Hero::setProperty(id, value);
}

bool HeroIncognito::setProperty(const std::string& name, const std::string& value) {
    if (int key = keyOf(name); key >= 0) return applyIncognitoKey(key, value);
    return Hero::setProperty(name, value);
}

bool HeroIncognito::applyIncognitoKey(int key, const std::string& value) {
    if (key == kFrequence) {
        frequency_ = strToFloat(value);
    } else {
        // Sets the full number and the charges left together, so loading the value also refills
        // them.
        teleports_ = teleportsLeft_ = strToInt(value);
    }
    return true;
}

void HeroIncognito::update(float dt) {
    Hero::update(dt);
    teleportTimer_ += dt;
}

// A hero of no health is at no fraction of it.
float HeroIncognito::healthFraction() const {
    return getDefaultHealth() != 0 ? getCurrentHealth() / getDefaultHealth() : 0.f;
}

void HeroIncognito::setCurrentHealth(float value) {
    float before = healthFraction();
    Hero::setCurrentHealth(value);
    float after = healthFraction();
    // Only the change that crosses the threshold counts: health that is already below it does not
    // trigger again, and a blow that leaves none does not trigger at all.
    if (after > 0 && after <= kTeleportBelow && before > kTeleportBelow && teleportTimer_ >= frequency_ &&
        teleportsLeft_ > 0) {
        // Calls the base method, so this correction does not go through the check again.
        Hero::setCurrentHealth(getDefaultHealth() * kHealthAfterTeleport);
        teleport();
    }
}

bool HeroIncognito::teleport() {
    GameBoard* board = getGameBoard();
    if (!board) return false;
    // Only a main lane of two points or more has a segment to land on.
    std::vector<const TripleRoute*> roads;
    for (const TripleRoute& route : board->getCreepsRoutes())
        if (route.main.size() >= 2) roads.push_back(&route);
    if (roads.empty()) return false;
    engine::Vec2 from = getPosition();
    AStarGrid* grid = board->getGrid();
    bool found = false;
    engine::Vec2 to;
    for (int attempt = 0; attempt < kTeleportAttempts && !found; ++attempt) {
        const RoutePoints& lane = roads[std::size_t(lrand48()) % roads.size()]->main;
        // A lane of 4 points has 3 segments, numbered 0 to 2. With t = 0.25 on a segment from (0,
        // 0) to (100, 0) the point is (25, 0).
        std::size_t segment = std::size_t(lrand48()) % (lane.size() - 1);
        float t = float(double(lrand48()) / 2147483648.0);
        to = lane[segment] + (lane[segment + 1] - lane[segment]) * t;
        // Without a grid every point counts as reachable.
        found = !grid || !grid->buildPath(from, to).empty();
    }
    // When all attempts fail, the charge and the timer are left as they were.
    if (!found) return false;
    teleportsLeft_ -= 1;
    teleportTimer_ = 0;
    getMover().setLocation(to, true);
    // Set before the event runs, so that its actions can read both positions and the name.
    Macros::set("oldpos", pointToStr(from));
    Macros::set("newpos", pointToStr(to));
    Macros::set("unit", getName());
    runEvent("teleport");
    // The old targets belong to the place just left, so the hero forgets them and stands still at
    // the new one.
    targetList().clear();
    stop();
    return true;
}

void HeroIncognito::resurrect() {
    Hero::resurrect();
    teleportsLeft_ = teleports_;
    // A timer equal to the period makes the first jump after resurrection available at once.
    teleportTimer_ = frequency_;
}
