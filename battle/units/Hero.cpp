/*
 * Runs a hero's commanded walks, active skills, regeneration and death. update() lets the skills
 * act first and passes control to UnitDesant only when none of them was executing at the start of
 * the frame. Death is spread over several callbacks: on_die() mutes the health observers,
 * die_update() shows them a filling bar, and on_die_finish() unmutes them and either revives the
 * hero or removes it. A call to resurrect() in between decides which of the two happens.
 */
#include "battle/units/Hero.h"

#include <algorithm>
#include <cmath>

#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "battle/skills/UnitActiveSkill.h"
#include "battle/units/TutorialSink.h"
#include "framework/core/xmlLoader.h"

namespace {

enum Key : int { kRegeneration, kExtraRegenerationValue, kExtraRegenerationTime, kSkill, kKeyCount };
// The order must match Key, since the index is added to kHeroKeyBase to make the property id.
constexpr const char* kKeyNames[kKeyCount] = {"regeneration", "extraRegenerationValue",
                                              "extraRegenerationTime", "skill"};
constexpr int kHeroKeyBase = 1330;

int keyOf(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (name == kKeyNames[i]) return i;
    return -1;
}

// The signed turn from a to b, in degrees.
float getAngle(const engine::Vec2& a, const engine::Vec2& b) {
    // The cross product over the dot product gives the angle, and the minus makes clockwise turns
    // positive: from (1, 0) to (0, 1) is -90.
    float radians = -std::atan2(a.x * b.y - b.x * a.y, a.x * b.x + a.y * b.y);
    return radians * 180.f / float(M_PI);
}

}  // namespace

Hero* Hero::create() {
    auto unit = make_intrusive<Hero>();
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

// Defined here, where UnitActiveSkill is a complete type; the header only declares it, and the
// list of pointers has to release its skills.
Hero::Hero() = default;
Hero::~Hero() = default;

void Hero::bookProperties() {
    for (int i = 0; i < kKeyCount; ++i) xmlLoader::bookProperty(kKeyNames[i], kHeroKeyBase + i);
}

bool Hero::init() {
    if (!UnitDesant::init()) return false;
    add_event(event_live).set_string_name("live");
    return true;
}

bool Hero::setProperty(int id, const std::string& value) {
    if (id >= kHeroKeyBase && id < kHeroKeyBase + kKeyCount) return applyHeroKey(id - kHeroKeyBase, value);
    return UnitDesant::setProperty(id, value);
}

bool Hero::setProperty(const std::string& name, const std::string& value) {
    if (int key = keyOf(name); key >= 0) return applyHeroKey(key, value);
    return UnitDesant::setProperty(name, value);
}

bool Hero::applyHeroKey(int key, const std::string& value) {
    switch (Key(key)) {
        case kRegeneration:
            regeneration_ = strToFloat(value);
            break;
        case kExtraRegenerationValue:
            extraRegenerationValue_ = strToFloat(value);
            break;
        case kExtraRegenerationTime:
            extraRegenerationTime_ = strToFloat(value);
            break;
        case kSkill:
            skill_ = value;
            break;
        case kKeyCount:
            return false;
    }
    return true;
}

bool Hero::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "active_skills") return UnitDesant::loadXmlEntity(tag, element);
    loadXmlActiveSkills(element);
    return true;
}

void Hero::loadXmlActiveSkills(const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) loadXmlActiveSkill(child);
}

void Hero::loadXmlActiveSkill(const pugi::xml_node& element) {
    // Elements with other names are passed over without an error, and a skill whose init() fails
    // is not kept.
    if (std::string_view(element.name()) != "createunits") return;
    auto skill = make_intrusive<UnitActiveSkill>();
    if (skill->init(element, this)) activeSkills_.push_back(skill);
}

void Hero::removeActiveSkill(UnitActiveSkill* skill) {
    auto found =
        std::find_if(activeSkills_.begin(), activeSkills_.end(),
                     [skill](const IntrusivePtr<UnitActiveSkill>& own) { return own.get() == skill; });
    if (found != activeSkills_.end()) activeSkills_.erase(found);
}

void Hero::update(float dt) {
    bool executing = false;
    bool dead = isState(state_death);
    if (!dead) {
        for (const IntrusivePtr<UnitActiveSkill>& skill : activeSkills_)
            executing = executing || skill->execution();
        // A skill may take itself off the list while it runs: walk a copy.
        ActiveSkills skills = activeSkills_;
        FiniteState::State* state = current_state();
        for (const IntrusivePtr<UnitActiveSkill>& skill : skills) {
            // While any skill executes, the others wait and their timers get no time.
            if (executing && !skill->execution()) continue;
            const std::string& only = skill->getOnlyState();
            if (only.empty() || (state && only == state->get_string_name())) skill->update(dt, this);
        }
    }
    if (dead) {
        // Death ends the extra regeneration, so none of it is left after a resurrection.
        extraRegenerationValue_ = 0;
        extraRegenerationTime_ = 0;
    } else {
        applyExtraRegenaration(dt);
    }
    // While a skill holds the hero it neither walks, fights nor ages its effects.
    if (!executing) UnitDesant::update(dt);
}

// Nothing changes unless a path is found. With the hero at (10, 0) and a path of (0, 0), (20, 0),
// the first leg goes back and the next turns by 180 degrees, so (0, 0) is dropped and the hero
// goes straight on.
bool Hero::moveTo(const engine::Vec2& point) {
    if (isState(state_death)) return false;
    GameBoard* board = getGameBoard();
    if (!board || !board->getGrid()) return false;
    RoutePoints path = board->getGrid()->buildPath(getPosition(), point);
    if (path.empty()) return false;
    setBasePosition(point);
    // A path that first turns back on itself starts further on.
    while (path.size() >= 2 && std::fabs(getAngle(path[0] - getPosition(), path[1] - path[0])) > 90)
        path.erase(path.begin());
    // The route has to begin where the hero stands, as the path may have lost its first points.
    path.insert(path.begin(), getPosition());
    getMover().setRoute(path);
    move();
    // While this is set stopOnFindTarget() is false, so the hero walks past creeps; on_stop()
    // clears it.
    movingByCommand_ = true;
    TutorialSink::shared().dispatch("level_hero_move_start");
    return true;
}

void Hero::skillExecution(bool started) {
    skillExecutionObserver_.pushevent(started);
}

// The value is health per unit of time: 10 with dt of 0.1 adds 1, up to full health. The time runs
// down even at full health, and the value is dropped when it reaches 0.
void Hero::applyExtraRegenaration(float dt) {
    if (extraRegenerationValue_ != 0 && getCurrentHealth() < fullHealth())
        setCurrentHealth(std::min(getCurrentHealth() + dt * extraRegenerationValue_, fullHealth()));
    extraRegenerationTime_ = std::max(extraRegenerationTime_ - dt, 0.f);
    if (extraRegenerationTime_ == 0) extraRegenerationValue_ = 0;
}

void Hero::stop_update(float dt) {
    if (regeneration_ != 0 && getCurrentHealth() < fullHealth())
        setCurrentHealth(std::min(getCurrentHealth() + dt * regeneration_, fullHealth()));
}

void Hero::on_stop() {
    UnitDesant::on_stop();
    movingByCommand_ = false;
}

void Hero::on_movefinish() {
    UnitDesant::on_movefinish();
    TutorialSink::shared().dispatch("level_hero_move_finish");
}

void Hero::on_die() {
    // Cleared first, so a request left from before cannot revive the hero from this death.
    resurrectPending_ = false;
    UnitDesant::on_die();
    // Stays muted until on_die_finish(), apart from the moment in die_update() when the bar is
    // shown.
    observerHealth().mute();
    deathTimer_ = 0;
    if (GameBoard* board = getGameBoard())
        if (IGameLayer* layer = board->getGameLayer()) layer->onHeroDeath(this);
}

// The health observers see the bar refill over the death; the hero's real health stays 0.
void Hero::die_update(float dt) {
    deathTimer_ += dt;
    float duration = getDeathDuration();
    if (duration > 0) {
        // With a full health of 100 and a duration of 5, k is 20, so 2.5 into the death the
        // observers see 50.
        float k = fullHealth() / duration;
        observerHealth().unmute();
        setCurrentHealth(getCurrentHealth() + k * deathTimer_);
        observerHealth().mute();
    }
    // Written while muted: the observers miss the drop, and the next frame adds to 0 again instead
    // of piling up.
    setCurrentHealth(0);
}

// Only notes the request; on_die_finish() carries it out when the death is over.
void Hero::resurrect() {
    resetTimer();
    resurrectPending_ = true;
}

void Hero::on_die_finish() {
    // Keeps the hero alive to the end of the method, even if the event or the board drops the last
    // other reference.
    IntrusivePtr<Unit> hold(this);
    if (resurrectPending_) {
        resurrectPending_ = false;
        runEvent("on_die_finish");
        // Unmuted before the health is set, so that the observers see the full bar.
        observerHealth().unmute();
        setCurrentHealth(fullHealth());
        if (GameBoard* board = getGameBoard())
            if (IGameLayer* layer = board->getGameLayer()) layer->onHeroResurrected(this);
        return;
    }
    observerHealth().unmute();
    GameBoard* board = getGameBoard();
    if (!board) return;
    if (IGameLayer* layer = board->getGameLayer()) {
        // The layer is told while the hero is still on the board; removal comes last.
        layer->destroyHeroButton(getName());
        layer->createCard(getName(), -1);
    }
    board->death(this);
}
