/*
 * Plays a level in fixed time steps and records what was built, how each wave went and how it
 * ended. Before each frame, run() either works through a parsed script or lets the greedy player
 * spend gold, then sends out new road movers and advances the director by one step. Wave numbers
 * and creep counts are read after the step. The helpers work on the live board and on the shared
 * gold and card tables, so each decision sees the results of those before it. The loop ends when
 * the board finishes or at the time or wave limit, and the director is reset after the results are
 * read.
 */
#include "tools/sim/LevelRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "app/core/conversions.h"
#include "app/core/split.h"
#include "battle/board/HeadlessGameLayer.h"
#include "battle/routes/RouteGeometry.h"
#include "battle/score/ScoreCounter.h"
#include "battle/skills/UnitActiveSkill.h"
#include "battle/units/Hero.h"
#include "battle/units/UnitFile.h"
#include "battle/units/UnitInfo.h"
#include "battle/units/UnitNames.h"
#include "battle/units/UnitRoadMover.h"
#include "battle/units/UnitRobot.h"
#include "cards/CardsController.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"

namespace {

// Adds one for each true comparison. Creeps without health still count while the board holds them,
// unlike in leadingCreep.
int creepsOn(GameBoard& board) {
    int count = 0;
    for (const IntrusivePtr<Unit>& unit : board.getUnits()) count += unit->getType() == UnitType::creep;
    return count;
}

// The free place nearest to a route's main lane.
const TowerPlaseDef* nearestFreePlace(HeadlessGameLayer& layer, GameBoard& board, TowerPlaseDef& out) {
    // The result points at the caller's out, which is written only when a place is chosen. Without
    // an active place or a route the answer is null.
    std::vector<TowerPlaseDef> places = layer.getTowerPlaces();
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (const TowerPlaseDef& place : places) {
        if (!place.active) continue;
        float distance = std::numeric_limits<float>::max();
        // A place is as near as its nearest route, so the minimum is taken over the routes before
        // places are compared.
        for (const TripleRoute& route : board.getCreepsRoutes()) {
            float d = 0;
            checkPointOnRoute(place.position, route, std::numeric_limits<float>::max(), &d);
            distance = std::min(distance, d);
        }
        // Strictly nearer, so of two equal places the first in the list wins.
        if (distance < best) {
            best = distance;
            out = place;
            found = true;
        }
    }
    return found ? &out : nullptr;
}

// The middle of a kind's damage range: "damage_l" and "damage_r", each falling back to "damage", as
// the unit reads them (the kind summary knows only "damage", which most towers leave out).
float meanDamage(const std::string& name) {
    // With "damage" 10, "damage_l" 6 and no "damage_r" the result is (6 + 10) / 2 = 8. A unit file
    // that does not load counts as no damage.
    UnitFile file;
    if (!file.load(name)) return 0;
    pugi::xml_node positive = file.element().child("effects").child("positive");
    float both = UnitInfo::shared().info(name).damage;
    pugi::xml_attribute low = positive.attribute("damage_l"), high = positive.attribute("damage_r");
    return ((low ? low.as_float() : both) + (high ? high.as_float() : both)) / 2;
}

// The tower card the gold pays for with the most damage for its cost; "" when none.
std::string bestAffordableTower() {
    int gold = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    std::string best;
    // Starts below zero so that a tower without damage can still be chosen when nothing better is
    // affordable.
    float bestValue = -1;
    for (const auto& [name, card] : CardsController::shared().getCards(Card::tower)) {
        int cost = card->getIntParameter("cost");
        if (!card->available || cost > gold) continue;
        // Damage per gold: 30 for 60 gold (0.5) beats 40 for 100 (0.4). A cost of 0 is taken as 1
        // to avoid dividing by zero.
        float value = meanDamage(name) / float(std::max(cost, 1));
        if (value > bestValue) {
            best = name;
            bestValue = value;
        }
    }
    return best;
}

// What the card hand does with a card dropped at a point; "" when it did something, else why not.
// The first hero on the board with an active skill of that name; null when none has one.
Hero* heroWithSkill(GameBoard& board, const std::string& skill) {
    for (const IntrusivePtr<Hero>& hero : board.getHeroes())
        for (const IntrusivePtr<UnitActiveSkill>& active : hero->getActiveSkills())
            if (active->getSkillName() == skill) return hero.get();
    return nullptr;
}

// A name without a card is tried as a hero's active skill; otherwise the card's type picks the
// call. Gold is not looked at here: run() has already waited for a card's cost. The reason
// returned ends up in the skipped list.
std::string drop(HeadlessGameLayer& layer, const std::string& name, const Card* card, engine::Vec2 at) {
    if (!card) {
        if (Hero* hero = heroWithSkill(*layer.getBoard(), name))
            return layer.getBoard()->useHeroSkill(hero, name, at) ? ""
                                                                  : "the hero's skill did not start there";
        return "no card of that name in ini/cards/cards.xml, nor a hero's skill";
    }
    switch (card->type) {
        case Card::hero:
            // Asked ahead of the drop so that a blocked cell gets a reason of its own instead of
            // the general one.
            if (!layer.getBoard()->isPassable(at)) return "the path grid does not let a hero stand there";
            return layer.dropHero(name, at) ? "" : "the board did not build it";
        case Card::ability:
            return layer.useAbility(name, at) ? "" : "the board did not build it";
        case Card::other:
            return layer.useRobotSkill(name, at) ? "" : "the robot cancelled it";
        default:
            return "a tower card takes a tower place number, not a point";
    }
}

// The passable cell nearest to the middle of the first road; nothing without a road or a cell.
std::optional<engine::Vec2> heroSpot(GameBoard& board) {
    AStarGrid* grid = board.getGrid();
    if (!grid || board.getCreepsRoutes().empty() || board.getCreepsRoutes().front().main.empty())
        return std::nullopt;
    const RoutePoints& road = board.getCreepsRoutes().front().main;
    // The middle by point count, not by length: of 5 points it is index 2, however unevenly they
    // are spaced.
    engine::Vec2 middle = road[road.size() / 2];
    std::optional<engine::Vec2> best;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->columns(); ++c) {
            engine::Vec2 centre = grid->getCellPosition(r, c);
            // The first passable cell is taken unseen, later ones only when strictly nearer.
            if (grid->isPassed(r, c) && (!best || centre.distance(middle) < best->distance(middle)))
                best = centre;
        }
    return best;
}

// The creep furthest along: the one the board has held longest.
Unit* leadingCreep(GameBoard& board) {
    // Takes the first match, so it depends on the board listing units in order of arrival. Creeps
    // with no health left may still be listed and are passed over.
    for (const IntrusivePtr<Unit>& unit : board.getUnits())
        if (unit->getType() == UnitType::creep && unit->getCurrentHealth() > 0) return unit.get();
    return nullptr;
}

// Reads the gold at each call, so a loop over the deck sees what the cards before have left.
bool affordable(const Card& card) {
    return card.getIntParameter("cost") <= ScoreCounter::shared().getMoney(ScoreCounter::kGold);
}

// The deck's heroes, abilities and robot skills as the greedy player plays them.
void playDeck(HeadlessGameLayer& layer, std::vector<std::string>& played, float now,
              std::map<int, float>& heroSkillTimes) {
    GameBoard& board = *layer.getBoard();
    CardsController& cards = CardsController::shared();
    for (const auto& [name, card] : cards.getDeck(Card::hero)) {
        // A hero already standing on the board is not dropped again.
        if (board.getHero(name) || !affordable(*card)) continue;
        if (std::optional<engine::Vec2> spot = heroSpot(board); spot && layer.dropHero(name, *spot))
            played.push_back(name);
    }
    Unit* leader = leadingCreep(board);
    // Everything below aims at a creep; heroes are placed above even when there is none.
    if (!leader) return;
    // A hero's skill at most every ten seconds, so that it does not spend all the gold.
    static constexpr float kHeroSkillPause = 10;
    for (const IntrusivePtr<Hero>& hero : board.getHeroes()) {
        if (hero->getActiveSkills().empty() || creepsOn(board) < 3) continue;
        // A hero not seen before gets 0 here, which stands for "never used". A skill used at
        // second 12 is held back at 21 and may be used again from about 22.
        float& last = heroSkillTimes[hero->getId()];
        if (last > 0 && now - last < kHeroSkillPause) continue;
        const std::string& skill = hero->getActiveSkills().front()->getSkillName();
        if (board.useHeroSkill(hero.get(), skill, leader->getPosition())) {
            // Noted only when the skill started, so a refused one is tried again on the next
            // frame.
            last = now;
            played.push_back(skill);
        }
    }
    // Counted afresh, since the heroes' skills above may have changed the number of creeps.
    if (creepsOn(board) >= 3)
        for (const auto& [name, card] : cards.getDeck(Card::ability))
            if (affordable(*card) && layer.useAbility(name, leader->getPosition())) played.push_back(name);
    UnitRobot* robot = board.getRobot();
    // The robot is given a skill only while it stands in its stop state; otherwise the hangar
    // cards wait for a later frame.
    if (!robot || !robot->isState(MachineUnit::state_stop)) return;
    for (const auto& [name, card] : cards.getDeck(Card::hangar)) {
        std::string skill = card->getParameter("skill");
        if (!skill.empty() && layer.useRobotSkill(skill, leader->getPosition())) played.push_back(skill);
    }
}

// Every road mover standing on the board is sent back up the road nearest to it, from where it
// stands, as far as it may go: it meets the creeps head on.
void sendRoadMovers(GameBoard& board, std::set<int>& sent, std::vector<std::string>& played) {
    for (const IntrusivePtr<Unit>& unit : board.getUnits()) {
        auto* mover = dynamic_cast<UnitRoadMover*>(unit.get());
        if (!mover || sent.count(mover->getId())) continue;
        // Marked before the attempt, so a mover without a usable road, or one the board refuses,
        // is not tried again every frame.
        sent.insert(mover->getId());
        float distance = std::numeric_limits<float>::max();
        // A copy of the lane, so reversing it below leaves the board's own route as it was.
        RoutePoints lane = board.getRoute(mover->getPosition(), distance).main;
        if (lane.size() < 2) continue;
        std::reverse(lane.begin(), lane.end());
        // Starts at the mover itself, which also gives route.back() a value on the first pass.
        RoutePoints route{mover->getPosition()};
        // A distance of zero or less is taken as no limit.
        float left = mover->getAvailableDistance() > 0 ? mover->getAvailableDistance() : 1e9f;
        std::size_t from = 0;
        // Finds the lane point nearest to the mover, so the route does not first lead back to the
        // lane's end.
        for (std::size_t i = 1; i < lane.size(); ++i)
            if (lane[i].distance(mover->getPosition()) < lane[from].distance(mover->getPosition())) from = i;
        for (std::size_t i = from; i < lane.size() && left > 0; ++i) {
            float step = lane[i].distance(route.back());
            // The last leg is cut to what is left: with 50 left and the next point 80 away, the
            // mover goes 50/80 = 0.625 of the way. Nothing is left then, and the loop ends. The
            // division happens only when step is larger than left, so never by zero.
            engine::Vec2 next =
                step <= left ? lane[i] : route.back() + (lane[i] - route.back()) * (left / step);
            left -= std::min(step, left);
            route.push_back(next);
        }
        if (board.sendRoadMover(mover, route)) played.push_back(mover->getName());
    }
}

}  // namespace

// Writes a step back in script form, such as "tower_gunman@0"; a point takes precedence over the
// place number.
std::string LevelRun::Step::text() const {
    return name + "@" + (at ? pointToStr(*at) : std::to_string(place));
}

std::optional<LevelRun::Script> LevelRun::parseBuild(const std::string& text) {
    Script steps;
    std::vector<std::string> items;
    split(items, text, ',');
    for (const std::string& item : items) {
        // Empty items are passed over, so an empty text or a trailing comma is no error. Any other
        // malformed item rejects the whole script.
        if (item.empty()) continue;
        std::size_t at = item.find('@');
        // Both sides of the first "@" are required: "@3" and "tower_gunman@" are refused.
        if (at == std::string::npos || at == 0 || at + 1 == item.size()) return std::nullopt;
        std::string name = item.substr(0, at), where = item.substr(at + 1);
        if (!isPlainUnitName(name)) return std::nullopt;
        Step step;
        step.name = name;
        // Only digits make a place number, or the wave number for "wave@2". Anything else,
        // "400x380" for one, must parse as a point, and a wave cannot have one.
        if (where.find_first_not_of("0123456789") == std::string::npos)
            step.place = std::atoi(where.c_str());
        else if (!(step.at = strToPointStrict(where)) || name == "wave")
            return std::nullopt;
        steps.push_back(std::move(step));
    }
    return steps;
}

LevelRun::Result LevelRun::run(const Options& options) {
    Result result;
    // Both random sources are seeded before the layer exists, so that its creation draws from the
    // seeded sequence too.
    srand48(options.seed);
    engine::Random::seed(std::uint64_t(options.seed));
    engine::Director& director = engine::Director::instance();
    IntrusivePtr<HeadlessGameLayer> layer(HeadlessGameLayer::createInScene());
    director.mainLoop(0);
    GameBoard& board = *layer->getBoard();
    int index = options.level - 1;
    // A level without a map returns here with loaded still false and the other fields at their
    // defaults.
    if (!engine::FileUtils::shared().exists(GameBoard::getPathToLevel(index, options.mode))) return result;
    result.loaded = true;
    layer->play(index, options.mode);
    std::vector<TowerPlaseDef> original = layer->getTowerPlaces();
    // A built place leaves the layer's list, so a script's place numbers stay those of the start.
    std::vector<bool> taken(original.size(), false);

    std::set<int> sentMovers, seen;
    std::map<int, float> heroSkillTimes;
    std::size_t nextStep = 0;
    unsigned lastWave = 0;
    int peakAlive = 0;
    // Reads the counters at the moment of the call. Gold and health are the current amounts, kills
    // and gold spent run over the whole level, and only the peak belongs to the one wave.
    auto totals = [&](int wave) {
        ScoreCounter& money = ScoreCounter::shared();
        return WaveTotals{wave,
                          money.getMoney(ScoreCounter::kGold),
                          money.getMoney(ScoreCounter::kHealth),
                          peakAlive,
                          board.getCreepsKilled(),
                          board.getFinishLevelParams().goldSpent};
    };
    auto started = std::chrono::steady_clock::now();
    while (!board.isFinished() && result.simulatedSeconds < options.timeLimit) {
        if (options.build) {
            while (nextStep < options.build->size()) {
                const Step& step = (*options.build)[nextStep];
                if (step.name == "wave") {
                    // Leaves the step loop, not the run: the frame below still goes ahead and the
                    // same step is looked at again before the next one.
                    if (int(board.getWaveGenerator().getWaveIndex()) < step.place) break;
                    ++nextStep;
                    continue;
                }
                const Card* card = CardsController::shared().getCard(step.name);
                // Too little gold holds up this step and all behind it, which keeps the script's
                // order. A step without a card does not wait.
                if (card &&
                    card->getIntParameter("cost") > ScoreCounter::shared().getMoney(ScoreCounter::kGold))
                    break;
                if (step.at) {
                    // A robot skill waits until the board has a robot instead of being skipped.
                    if (card && card->type == Card::other && !board.getRobot()) break;
                    std::string why = drop(*layer, step.name, card, *step.at);
                    if (why.empty())
                        result.built.push_back(step.text());
                    else
                        result.skipped.push_back(step.text() + ": " + why);
                    // Moves on whether or not the drop worked, so a refused step is reported once
                    // and not repeated.
                    ++nextStep;
                    continue;
                }
                const std::string text = step.text();
                int place = step.place;
                // The range is tested first because the next branch uses the number as an index
                // into taken.
                if (place < 0 || std::size_t(place) >= original.size()) {
                    result.skipped.push_back(text + ": the map has " + std::to_string(original.size()) +
                                             " tower places, counted from 0");
                } else if (taken[std::size_t(place)]) {
                    result.skipped.push_back(text + ": that place already holds a tower");
                } else if (!card) {
                    result.skipped.push_back(text + ": no card of that name in ini/cards/cards.xml");
                } else if (board.createTower(step.name, original[std::size_t(place)], true)) {
                    taken[std::size_t(place)] = true;
                    result.built.push_back(text);
                } else {
                    result.skipped.push_back(text + ": the board did not build it");
                }
                ++nextStep;
            }
        } else if (options.policy == "greedy") {
            TowerPlaseDef place;
            // Chosen anew after each tower, as the gold has changed; ends when nothing is
            // affordable, no place is free or the board refuses.
            for (std::string name = bestAffordableTower(); !name.empty(); name = bestAffordableTower()) {
                if (!nearestFreePlace(*layer, board, place) || !board.createTower(name, place, true)) break;
                result.built.push_back(name);
            }
            // The added millisecond keeps the time above 0 on the first frame, since playDeck
            // reads a stored 0 as a skill never used.
            playDeck(*layer, result.built, float(result.simulatedSeconds) + 1e-3f, heroSkillTimes);
            if (creepsOn(board) == 0) layer->tapWaveIcon();
        }
        // Done under a script as well as under the greedy policy, before the frame in which the
        // movers first walk.
        sendRoadMovers(board, sentMovers, result.built);
        director.mainLoop(options.step);
        ++result.frames;
        result.simulatedSeconds += options.step;
        unsigned wave = board.getWaveGenerator().getWaveIndex();
        if (wave != lastWave) {
            // When the index goes from 2 to 3, the totals are stored for wave 2 and the peak
            // starts over. A lastWave of 0 means no wave has run yet, so there is nothing to
            // store.
            if (lastWave > 0) result.waves.push_back(totals(int(lastWave)));
            lastWave = wave;
            peakAlive = 0;
            // With a limit of 3 the run stops when wave 4 begins, after wave 3 has been stored.
            if (options.maxWaves > 0 && int(wave) > options.maxWaves) break;
        }
        // Comes after the reset, so creeps left from the last wave count towards the new one's
        // peak.
        peakAlive = std::max(peakAlive, creepsOn(board));
        // Units are told apart by id, so one that stays for many frames adds a single count to its
        // kind.
        for (const IntrusivePtr<Unit>& unit : board.getUnits())
            if (seen.insert(unit->getId()).second) ++result.kinds[unit->getName()];
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.finished = board.isFinished();
    result.finish = board.getFinishLevelParams();
    // A run cut short gets its health, kills and score from the live counters, and no stars.
    if (!result.finished) {
        result.finish.healthLeft = ScoreCounter::shared().getMoney(ScoreCounter::kHealth);
        result.finish.creepsKilled = board.getCreepsKilled();
        result.finish.score = int(board.getScore());
        result.finish.stars = 0;
    }
    // Stores the wave still running at the end. After a stop at the wave limit lastWave is already
    // one past it, and the test keeps that barely started wave out.
    if (lastWave > 0 && (options.maxWaves == 0 || int(lastWave) <= options.maxWaves))
        result.waves.push_back(totals(int(lastWave)));
    // From here on the board is taken down, so all that the result needs from it must be read
    // above.
    layer->unscheduleUpdate();
    director.reset();
    engine::ReleasePool::current().drain();
    return result;
}
