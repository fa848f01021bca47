// The board's game: gold and health, purchases and sales, the waves' hooks and the end of the
// game with its stars.
#include <charconv>
#include <string>
#include <vector>

#include "app/core/Macros.h"
#include "app/core/ParamCollection.h"
#include "app/core/conversions.h"
#include "app/core/logging.h"
#include "app/core/split.h"
#include "app/services/AudioEngine.h"
#include "app/services/UserData.h"
#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "battle/board/InGameResources.h"
#include "battle/level/LevelParams.h"
#include "battle/routes/RouteGeometry.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/UnitFile.h"
#include "battle/units/UnitInfo.h"
#include "battle/units/UnitNames.h"
#include "cards/CardsController.h"
#include "host/AdMob.h"

namespace {

// Pairs an ability's unit name with the key of its achievement counter. createActiveSkillUnit
// looks a used ability up here; a name that is not in the table counts nothing.
const char* const kAbilityCounters[][2] = {
    {"ability_fire_rain", "uf"}, {"ability_poison_swamp", "up"},   {"ability_frost_rune", "ui"},
    {"ability_assassin", "ua"},  {"ability_skeleton_squad", "us"},
};

// A name without a card costs 0, so createTower can build it for nothing.
int cardCost(const std::string& name) {
    const Card* card = CardsController::shared().getCard(name);
    return card ? card->getIntParameter("cost") : 0;
}

// A flag of the user data that was false (its default) counts its achievement once.
void markFirstTime(const std::string& flag, const std::string& achievement) {
    UserData& data = UserData::shared();
    // Callers put the level index into the flag, such as "level_successfull3", so winning level 3
    // again stops here while a first win on level 4 still counts.
    if (data.get<bool>(flag, false)) return;
    data.achievementCounter(achievement, 1);
    data.write(flag, true);
}

}  // namespace

// --- Money, health and score

void GameBoard::addLevelScore(int score) {
    ScoreCounter::shared().addMoney(ScoreCounter::kGold, score, false);
}

// Only lowers the counter. The loss itself is noticed by checkGameFinished, which reads the same
// kHealth value.
void GameBoard::subHealth(int health) {
    ScoreCounter::shared().subMoney(ScoreCounter::kHealth, health, false, "game:playerdamage");
}

void GameBoard::setStartScore(int score) {
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, score, false);
}

void GameBoard::setStartHealth(int health) {
    ScoreCounter::shared().setMoney(ScoreCounter::kHealth, health, false);
}

void GameBoard::writeGameScore(int score) {
    ScoreCounter::shared().setMoney(ScoreCounter::kGameScore, score, false);
}

// A cost equal to the gold is payable: 70 gold covers a price of 70 but not 71.
bool GameBoard::canPay(int cost) const {
    return cost <= ScoreCounter::shared().getMoney(ScoreCounter::kGold);
}

// Does not test the balance itself, so callers ask canPay first. The reason names the spending, as
// in "game:buildtower:" plus the tower's name.
void GameBoard::pay(int cost, const std::string& reason) {
    ScoreCounter::shared().subMoney(ScoreCounter::kGold, cost, false, reason);
}

// Silent unless this is the local board. The text goes through Macros::parse, so callers may pass
// a macro such as "##sound_failcreateunit##".
void GameBoard::playSound(const char* sound) const {
    if (isLocalBoard()) AudioEngine::shared().playEffect(Macros::parse(sound));
}

// --- Towers

void GameBoard::loadKindResources(const std::string& name) {
    if (InGameResources* loader = InGameResources::current()) loader->loadInGameResources(name);
}

// Builds a tower without putting it among the units or charging for it; that is left to the
// caller. When another unit is given, the new tower inherits from it before it is tied to the
// board. Returns null if the unit file gives no unit.
IntrusivePtr<Unit> GameBoard::buildTower(const std::string& name, Unit* other) {
    loadKindResources(name);
    IntrusivePtr<Unit> tower = UnitFile::build(name);
    if (!tower) return nullptr;
    tower->setName(name);
    if (other) tower->inheritUnit(other);
    tower->setGameBoard(this);
    return tower;
}

// The price is checked first but taken only after the tower has been built and added, so a failed
// build costs nothing. With payFor false both the check and the charge are skipped. The returned
// pointer does not own the tower.
Unit* GameBoard::createTower(const std::string& name, const TowerPlaseDef& place, bool payFor) {
    int cost = cardCost(name);
    if (payFor && !canPay(cost)) {
        playSound("##sound_failcreateunit##");
        return nullptr;
    }
    IntrusivePtr<Unit> tower = buildTower(name, nullptr);
    if (!tower) return nullptr;
    tower->setPosition(place.position);
    // A tower that comes out of its build with no health gets 100; any other value is kept.
    if (tower->getCurrentHealth() == 0) tower->setCurrentHealth(100);
    // The price is stored even when nothing was paid, because sellPrice works out the refund from
    // it.
    tower->setCost(unsigned(cost));
    // The place may limit where its tower can face: "45,135" becomes the allowed angles 45 and
    // 135, with a threshold of 0. An empty text leaves the mover as its unit file set it up.
    if (!place.towerAngles.empty()) {
        std::vector<std::string> texts;
        split(texts, place.towerAngles, ',');
        std::vector<unsigned> angles;
        for (const std::string& text : texts) angles.push_back(strTo<std::uint32_t>(text));
        tower->getMover().setAngleThresold(0);
        tower->getMover().setAllowAngles(angles);
    }
    addUnit(tower.get());
    if (isLocalBoard()) UserData::shared().achievementCounter("bt", 1);
    if (payFor) {
        pay(cost, "game:buildtower:" + name);
        // Keeps the running total for the end of the game; removeTower subtracts the refund from
        // it.
        finishParams_.goldSpent += cost;
        playSound(kSoundGameTowerBuy);
    }
    online_onTowerWasCreated(tower.get(), place);
    event_towerBuild(place, tower.get());
    if (gameLayer_) {
        // The place is taken off the layer while the tower stands. removeTower puts a place back
        // at the tower's position.
        gameLayer_->eraseTowerPlace(place.position);
        gameLayer_->onCreateUnit(tower.get());
    }
    return tower.get();
}

Unit* GameBoard::createTower(const std::string& name, bool payFor) {
    const TowerPlaseDef* place = gameLayer_ ? gameLayer_->getSelectedTowerPlace() : nullptr;
    if (!place) return nullptr;
    // The pointer belongs to the layer, and the call below makes the layer erase this very place.
    // The copy keeps the position and angles valid all through it.
    TowerPlaseDef copy = *place;
    return createTower(name, copy, payFor);
}

Unit* GameBoard::createTower(const std::string& name, const engine::Vec2& point, bool payFor) {
    const TowerPlaseDef* place = gameLayer_ ? gameLayer_->getTowerPlaceInLocation(point) : nullptr;
    if (!place) return nullptr;
    TowerPlaseDef copy = *place;
    return createTower(name, copy, payFor);
}

void GameBoard::removeTower(Unit* tower, bool sell) {
    // The id is remembered on the first call, so a second removal of the same tower gives no
    // second refund, place or card.
    if (!tower || !removedTowers_.insert(tower->getId()).second) return;
    // Taking the tower out of units_ may drop the last other reference, yet it is still read below
    // for its price, position and card name.
    IntrusivePtr<Unit> hold(tower);
    bool onBoard = false;
    for (const IntrusivePtr<Unit>& unit : getUnits()) onBoard = onBoard || unit.get() == tower;
    // A tower that is not among the units skips the refund and the messages, but its place and
    // card still go back to the layer.
    if (onBoard) {
        removeFrom(units_, tower);
        if (gameLayer_) gameLayer_->removeUnitNode(tower);
        if (sell) {
            int refund = sellPrice(tower);
            addLevelScore(refund);
            // A tower bought for 180 and sold for 117 leaves 63 in the total.
            finishParams_.goldSpent -= refund;
            event_towerSell(tower);
        }
        online_onTowerWasSelled(tower);
    }
    if (gameLayer_) {
        TowerPlaseDef place;
        place.position = tower->getPosition();
        place.active = true;
        gameLayer_->addTowerPlace(place);
        gameLayer_->returnCard(tower->getCardName());
    }
}

// Refund is the stored cost times the card's "sellrate", cut to a whole number. No tower or no
// card gives 0.
int GameBoard::sellPrice(const Unit* tower) {
    const Card* card = tower ? CardsController::shared().getCard(tower->getCardName()) : nullptr;
    if (!card) return 0;
    // Read as written: in float, 180 × "0.65" comes to 116.99 and would pay 116.
    std::string text = card->getParameter("sellrate");
    // from_chars leaves the rate untouched when the text holds no number, so a missing rate means
    // a refund of 0.
    double rate = 0;
    std::from_chars(text.data(), text.data() + text.size(), rate);
    double refund = double(tower->getCost()) * rate;
    // The small addition saves a product that falls just short of a whole number: 116.9999999999
    // pays 117, while 116.5 still pays 116. A negative product pays 0.
    return refund > 0 ? int(refund + 1e-9) : 0;
}

Unit* GameBoard::getTowerInLocation(const engine::Vec2& point) {
    lockUnits();
    Unit* found = nullptr;
    for (const IntrusivePtr<Unit>& unit : getUnits()) {
        // The distance is squared, so 100 means closer than 10 units; a tower exactly 10 away is
        // not found.
        if (unit->getType() == UnitType::tower && unit->getPosition().distanceSquared(point) < 100) {
            found = unit.get();
            // Leaves the loop instead of returning, so that unlockUnits below always matches
            // lockUnits.
            break;
        }
    }
    unlockUnits();
    return found;
}

// --- Abilities and bonus items

Unit* GameBoard::createActiveSkillUnit(const std::string& name, const engine::Vec2& point, float lifetime,
                                       int count) {
    // The name is checked before it selects any resources or a unit file.
    if (name.empty() || !isPlainUnitName(name)) return nullptr;
    loadKindResources(name);
    const Card* card = CardsController::shared().getCard(name);
    int cost = card ? card->getIntParameter("cost") : 0;
    // Only a unit with a card has a price; without one the cost stays 0 and the gold is not looked
    // at.
    if (card && !canPay(cost)) {
        playSound("##sound_failcreateunit##");
        return nullptr;
    }
    std::string eventOnCreate;
    // The card's upgrade entry overrides the caller's count and lifetime, each only if its key is
    // present. Both are read as whole numbers.
    if (const ParamCollection* entry = card ? card->getUpgradeEntry() : nullptr) {
        if (const std::string* value = entry->find("unitcount")) count = strToInt(*value);
        if (const std::string* value = entry->find("lifetime")) lifetime = float(strToInt(*value));
        eventOnCreate = entry->get("eventoncreate");
    }
    Unit* last = nullptr;
    for (int i = 0; i < count; ++i) {
        // A single unit lands exactly on the point; several are scattered around it.
        engine::Vec2 drop = count == 1 ? point : getRandPointInPlace(point, 25);
        // Tests the requested point and not the scattered one, so chance does not decide whether a
        // hero card is accepted. Other cards are not bound to the road.
        bool onRoad = checkPointOnRoute(getCreepsRoutes(), point, 100, UnitLayer::any);
        if (card && card->type == Card::hero && !onRoad) continue;
        // Set before the build, so that anything resolving the macro while the unit is built gets
        // this drop's position.
        Macros::set("unit_position", pointToStr(drop));
        IntrusivePtr<Unit> unit = UnitFile::build(name);
        if (!unit) continue;
        unit->setName(name);
        unit->setGameBoard(this);
        unit->setPosition(drop);
        addUnit(unit.get());
        // The lifetime applies to the desant type alone; units of other types are not timed here.
        if (UnitInfo::shared().info(name).type == UnitType::desant) addTimedUnit(unit.get(), lifetime);
        if (!eventOnCreate.empty()) unit->runEvent(eventOnCreate);
        last = unit.get();
    }
    // Reached with no unit when the count is 0 or less, a hero card was used off the road or no
    // build succeeded. Nothing has been paid at this point.
    if (!last) {
        playSound("##sound_failcreateunit##");
        return nullptr;
    }
    playSound(kSoundGameTowerBuy);
    // One price covers the whole use: three units from a card costing 50 take 50 gold, not 150.
    pay(cost, "game:ability:" + name);
    finishParams_.goldSpent += cost;
    online_onSkillWasUsed(last, point);
    if (gameLayer_) gameLayer_->onCreateUnit(last);
    if (isLocalBoard()) {
        for (const auto& [ability, counter] : kAbilityCounters)
            if (name == ability) UserData::shared().achievementCounter(counter, 1);
    }
    return last;
}

Unit* GameBoard::createBonusItem(const engine::Vec2& point, const std::string& name) {
    if (!isPlainUnitName(name)) return nullptr;
    // Unlike an ability, the item is tested against the routes of its own unit layer, and nothing
    // is charged for it.
    if (!checkPointOnRoute(getCreepsRoutes(), point, 100, UnitInfo::shared().info(name).layer))
        return nullptr;
    IntrusivePtr<Unit> unit = UnitFile::build(name);
    if (!unit) return nullptr;
    unit->setName(name);
    unit->setGameBoard(this);
    unit->setPosition(point);
    addUnit(unit.get());
    online_onBonusItemWasUsed(name, point);
    return unit.get();
}

// --- Waves

void GameBoard::createWaveCreep(const std::string& name, int lane, unsigned routeIndex, unsigned score,
                                float healthRate) {
    Unit* creep = createCreep(name, routeSubTypeFromInt(lane), routeIndex);
    if (!creep) return;
    // On a creep the cost field carries the wave's score for it, not a price.
    creep->setCost(score);
    creep->setRate(healthRate);
}

void GameBoard::onPredelayWave(const WaveInfo& wave, float delay) {
    if (wave.index == 0 && gameLayer_) gameLayer_->onFirstWave();
    bool shown = false;
    const std::vector<TripleRoute>& routes = getCreepsRoutes();
    if (gameLayer_ && !routes.empty()) {
        std::set<std::size_t> used;
        // Counts only creeps from wave.next on, and the set keeps one entry per route. The
        // remainder brings a large index back into range: with 3 routes, index 4 means route 1.
        for (std::size_t i = wave.next; i < wave.creeps.size(); ++i)
            used.insert(wave.creeps[i].routeIndex % routes.size());
        for (std::size_t index : used) {
            const TripleRoute& route = routes[index];
            engine::Vec2 start = route.main.empty() ? engine::Vec2() : route.main.front();
            // The call stands before the "or" on purpose: the other way round, the first icon
            // shown would keep the remaining routes from getting theirs.
            shown = gameLayer_->createIconForWave(start, wave, route.type, delay) || shown;
        }
    }
    // The generator waits while at least one icon is up. With no layer, no routes or no icon there
    // is nothing to wait for, so it runs on.
    if (shown)
        waveGenerator_.pause();
    else
        waveGenerator_.resume();
}

void GameBoard::onStartWave(const WaveInfo& wave) {
    gameStarted_ = true;
    std::string n = std::to_string(waveGenerator_.getWaveIndex());
    // Wave events are looked up twice, by number alone and by number with the mode's text added,
    // so a level can define either. runEvent just returns false for a name it does not have.
    runEvent("startwave" + n);
    runEvent("startwave" + n + toStr(getMode()));
    if (wave.index == 0) LevelParams::shared().onLevelStarted(currentLevelIndex_, getMode());
    if (gameLayer_) gameLayer_->onStartWave(wave);
    playSound("##sound_wavestart##");
    event_startwave(int(waveGenerator_.getWaveIndex()));
    online_onWaveWasStarted();
}

void GameBoard::onFinishWave() {
    // Only notes that the wave is finished; its creeps may still be walking. checkWaveFinished
    // tells the layer once none are left.
    waveFinished_ = true;
    finishParams_.wavesPassed += 1;
}

void GameBoard::onFinishWaves() {
    wavesFinished_ = true;
}

void GameBoard::checkWaveFinished() {
    if (!waveFinished_) return;
    for (const IntrusivePtr<Unit>& unit : getUnits())
        if (unit->getType() == UnitType::creep) return;
    // Cleared before the layer is told, so each finished wave is announced once.
    waveFinished_ = false;
    if (gameLayer_) gameLayer_->onWaveFinished();
}

// --- The end

bool GameBoard::checkGameFinished() {
    if (finished_) return true;
    int health = ScoreCounter::shared().getMoney(ScoreCounter::kHealth);
    // With health left, the game ends only when the waves are over and no creep remains. At zero
    // or below it ends at once, whatever is on the board.
    if (health > 0) {
        if (!wavesFinished_) return false;
        for (const IntrusivePtr<Unit>& unit : getUnits())
            if (unit->getType() == UnitType::creep) return false;
    }
    finishGame();
    return true;
}

void GameBoard::finishGame() {
    // Keeps the stars, achievements and messages below from being given twice.
    if (finished_) return;
    lockUnits();
    for (const IntrusivePtr<Unit>& unit : getUnits()) unit->stop();
    unlockUnits();
    int health = ScoreCounter::shared().getMoney(ScoreCounter::kHealth);
    finishParams_.healthLeft = health;
    finishParams_.score = int(score_);
    finishParams_.creepsKilled = creepsKilled_;
    int stars = 0;
    // Each passed threshold overwrites the one before, so they must rise from star1_ to star3_.
    // With thresholds 1, 10 and 18, a health of 12 gives 2 stars.
    if (health >= star1_) stars = 1;
    if (health >= star2_) stars = 2;
    if (health >= star3_) stars = 3;
    finishParams_.stars = stars;
    UserData& data = UserData::shared();
    GameMode mode = getMode();
    // Progress is saved only for a player who survived, and only from the local board.
    if (health >= 1 && isLocalBoard()) {
        if (mode != GameMode::multiplayer) {
            data.level_complite(currentLevelIndex_, int(mode));
            data.level_setScoresByIndex(currentLevelIndex_, stars, int(mode));
        }
        std::string index = std::to_string(currentLevelIndex_);
        if (mode == GameMode::normal) {
            markFirstTime("level_successfull" + index, "level_successfull");
            if (stars == 3) markFirstTime("level_star3normal" + index, "level_star3normal");
        } else {
            markFirstTime("level_successfull_hard" + index, "level_successfull_hard");
            if (stars == 3) markFirstTime("level_star3hard" + index, "level_star3hard");
        }
        // Counted once per level whatever the mode, on top of the mode's own three-star counter.
        if (stars == 3) markFirstTime("level_3star" + index, "level_3star");
    }
    if (isLocalBoard()) AudioEngine::shared().stopAllEffects();
    // Set before the observers are called, so a checkGameFinished or finishGame made from one of
    // them returns at once.
    finished_ = true;
    onFinishGame(health > 0);
}

void GameBoard::onFinishGame(bool win) {
    lockUnits();
    for (const IntrusivePtr<Unit>& unit : getUnits()) unit->stop();
    unlockUnits();
    if (gameLayer_) gameLayer_->onFinishGame(finishParams_);
    finishObserver_.pushevent(finishParams_.stars > 0);
    online_onGameFinished(win);
}

// --- The level

bool GameBoard::runEvent(const std::string& name) {
    // The result says whether the level has such an event. It is true even without a layer, when
    // there is no node to run the event on.
    auto found = events_.find(name);
    if (found == events_.end()) return false;
    if (gameLayer_) found->second.execute(gameLayer_->getEventsNode());
    return true;
}

bool GameBoard::isTowerPlace(const engine::Vec2& point) const {
    return gameLayer_ && gameLayer_->isTowerPlace(point);
}

// --- Statistics

namespace {

// A negative wave index, the default, leaves "waveindex" out of the record.
void sendRecord(const char* event, const std::string& tower, int level, GameMode mode, int waveIndex = -1) {
    ParamCollection record;
    record.set("event", event);
    record.set("tower", tower);
    record.set("level", std::to_string(level));
    record.set("mode", toStr(mode));
    if (waveIndex >= 0) record.set("waveindex", std::to_string(waveIndex));
    AdMob::sendStatistics(event, record.string());
}

}  // namespace

void GameBoard::event_towerBuild(const TowerPlaseDef&, Unit* tower) {
    sendRecord("TurretAtPlace", tower->getName(), int(tower->getLevel()), getMode());
}

void GameBoard::event_towerUpgrade(Unit* tower) {
    sendRecord("TurretUpgrade", tower->getName(), int(tower->getLevel()), getMode());
}

void GameBoard::event_towerSell(Unit* tower) {
    sendRecord("TurretSell", tower->getName(), int(tower->getLevel()), getMode());
}

// Here the "level" field holds the index of the game's level, while in the tower records above it
// holds the tower's own upgrade level.
void GameBoard::event_startwave(int index) {
    sendRecord("WaveStart", "", currentLevelIndex_, getMode(), index);
}
