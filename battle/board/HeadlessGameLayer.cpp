/*
 * Plays a battle without drawing it. play() has the board load the level, and the board calls back
 * into loadLevel() and addTowerPlace() with the map and its places. Each update() advances the
 * board first and then ages the wave icons; an icon that runs out and a tap both end in
 * startWave(). Tower places live in a plain vector: lookups return pointers into it and the
 * selection is an index, so adding or erasing a place makes earlier pointers unusable.
 */
#include "battle/board/HeadlessGameLayer.h"

#include <cmath>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/AudioEngine.h"
#include "battle/units/Hero.h"
#include "battle/units/UnitRobot.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace {

// A place takes a tap within 70 points, vertical distances counting isometricValue times.
constexpr float kPlaceReach = 70;

}  // namespace

HeadlessGameLayer* HeadlessGameLayer::create() {
    auto layer = make_intrusive<HeadlessGameLayer>();
    return layer->init() ? engine::autoreleased(std::move(layer)) : nullptr;
}

HeadlessGameLayer* HeadlessGameLayer::createInScene() {
    HeadlessGameLayer* layer = create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    engine::Director& director = engine::Director::instance();
    // Only an existing scene can be replaced; the first one has to start the director.
    if (director.getRunningScene() || director.getSceneCount() > 0)
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    return layer;
}

bool HeadlessGameLayer::init() {
    if (!LayerExt::init()) return false;
    engine::Node* objects = engine::Node::create();
    addChild(objects, 0, "objects");
    objects_ = objects;
    board_ = make_intrusive<GameBoard>();
    board_->setLayer(this);
    // This size stays when the map names none.
    areaSize_ = engine::Director::instance().getDesignSize();
    return true;
}

void HeadlessGameLayer::play(int index, GameMode mode) {
    board_->loadLevel(index, mode);
    board_->startGame();
}

void HeadlessGameLayer::loadLevel(int index, pugi::xml_node root) {
    if (pugi::xml_attribute size = root.attribute("size")) areaSize_ = strTo<engine::Size>(size.as_string());
    // Any mode other than normal reads the "hard" element. Without that element the root is asked,
    // and without the attribute the cooldown is 20 seconds. This overwrites a value given to
    // setWaveCooldown() before the level was loaded.
    pugi::xml_node modeElement = root.child(board_->getMode() == GameMode::normal ? "normal" : "hard");
    if (!modeElement) modeElement = root;
    waveCooldown_ = modeElement.attribute("wave_cooldown").as_float(20.0f);
}

void HeadlessGameLayer::startGame() {
    startedWaves_ = 0;
    scheduleUpdate();
}

void HeadlessGameLayer::update(float dt) {
    board_->update(dt);
    if (board_->isFinished()) {
        icons_.clear();
        return;
    }
    for (WaveIcon& icon : icons_) {
        // The test is strict and the fill starts one pass after the icon shows. With delay 0.1,
        // duration 10 and dt 0.5, pass 1 only ages the icon, pass 2 shows it at progress 0, pass 3
        // brings 0.5 and pass 22 reaches 10 and starts the wave.
        if (icon.elapsed > icon.delay) {
            if (!icon.progressStarted) {
                icon.progressStarted = true;
                // No automatic start for an icon without a duration: only a tap starts that wave.
                icon.progress = icon.duration > 0 ? 0 : -1;
            } else if (icon.progress >= 0) {
                icon.progress += dt;
                if (icon.progress >= icon.duration) {
                    startWave();
                    // startWave() has emptied icons_, so going on with this loop would use dead
                    // iterators.
                    return;
                }
            }
        }
        icon.elapsed += dt;
    }
}

bool HeadlessGameLayer::createIconForWave(engine::Vec2, const WaveInfo& wave, unsigned, float duration) {
    if (wave.index == 0) {
        waveCooldown_ = 0.1f;
        duration = 10;
    }
    icons_.push_back({0, waveCooldown_, duration, false, 0});
    return true;
}

void HeadlessGameLayer::onWaveFinished() {
    // Waiting icons skip the rest of their delay, while max leaves those already past it alone. An
    // icon at 3 of 20 seconds jumps to 20; the next update carries it past the delay, and the one
    // after shows it.
    for (WaveIcon& icon : icons_) icon.elapsed = std::max(icon.elapsed, icon.delay);
}

bool HeadlessGameLayer::hasVisibleWaveIcon() const {
    for (const WaveIcon& icon : icons_)
        if (icon.progressStarted) return true;
    return false;
}

bool HeadlessGameLayer::tapWaveIcon() {
    if (!hasVisibleWaveIcon()) return false;
    startWave();
    return true;
}

void HeadlessGameLayer::startWave() {
    ++startedWaves_;
    board_->resumeWaves();
    // All icons go, not just the one tapped or run out.
    removeIconsForWave();
}

int HeadlessGameLayer::placeIndexAt(engine::Vec2 point) const {
    int best = -1;
    float bestDistance = 0;
    float k = GameBoard::isometricValue();
    for (std::size_t i = 0; i < places_.size(); ++i) {
        const TowerPlaseDef& place = places_[i];
        if (!place.active) continue;
        float dx = point.x - place.position.x, dy = std::fabs(point.y - place.position.y) * k;
        // The reach is an ellipse, flatter when the factor is above 1: with a factor of 1.5, a tap
        // 50 points to the side is accepted, but one 50 points above counts as 75 and is refused.
        if (dx * dx + dy * dy > kPlaceReach * kPlaceReach) continue;
        float distance = point.distance(place.position);
        // Among the places in reach the plain distance decides, without the vertical factor; on a
        // tie the earlier place stays.
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

bool HeadlessGameLayer::addTowerPlace(const TowerPlaseDef& place) {
    for (const TowerPlaseDef& existing : places_)
        if (existing.position == place.position) return false;
    places_.push_back(place);
    return true;
}

void HeadlessGameLayer::eraseTowerPlace(engine::Vec2 position) {
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (places_[i].position != position) continue;
        places_.erase(places_.begin() + long(i));
        // Later places have moved down by one, so a kept index could name a different place. The
        // selection is dropped even when another place was erased.
        selectedPlace_ = -1;
        return;
    }
}

const TowerPlaseDef* HeadlessGameLayer::getTowerPlaceInLocation(engine::Vec2 point) const {
    int index = placeIndexAt(point);
    return index < 0 ? nullptr : &places_[std::size_t(index)];
}

void HeadlessGameLayer::selectTowerPlace(const TowerPlaseDef* place) {
    selectedPlace_ = -1;
    // The match is by address: place must come from getTowerPlaceInLocation(), since a copy out of
    // getTowerPlaces() selects nothing. Null clears the selection.
    for (std::size_t i = 0; place && i < places_.size(); ++i)
        if (&places_[i] == place) selectedPlace_ = int(i);
}

const TowerPlaseDef* HeadlessGameLayer::getSelectedTowerPlace() const {
    return selectedPlace_ < 0 ? nullptr : &places_[std::size_t(selectedPlace_)];
}

// --- The card hand

Hero* HeadlessGameLayer::dropHero(const std::string& name, engine::Vec2 point) {
    if (!board_->isPassable(point)) {
        AudioEngine::shared().playEffect(Macros::parse("##sound_failcreateunit##"));
        return nullptr;
    }
    return board_->createHero(name, point, -1, {});
}

Unit* HeadlessGameLayer::useAbility(const std::string& name, engine::Vec2 point) {
    return board_->createActiveSkillUnit(name, point, 999, 1);
}

bool HeadlessGameLayer::useRobotSkill(const std::string& name, engine::Vec2 point) {
    std::size_t fired = firedRobotSkills_.size();
    if (!board_->prepareRobotSkill(name) || !board_->activateRobotSkill(point)) return false;
    // Firing is reported through onRobotSkillActivated(), which appends to the list, so growth
    // during this call proves that the skill fired.
    return firedRobotSkills_.size() > fired;
}

void HeadlessGameLayer::onRobotCreated(UnitRobot* robot) {
    robot->buildDetails();
    robot->applyDetailParameters();
}
