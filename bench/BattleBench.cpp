// The battle's two known costs, each beside a floor in the same run:
// - a board frame with 1,000 creeps walking long polylines and 100 instant-hit towers choosing
//   targets and shooting, against flat arrays that move the same creeps along the same polylines
//   and test every tower against every creep by brute force. The board's own count of distance
//   tests per frame is reported beside the floor's;
// - the same board with 200 projectiles in flight beside them, a third each on straight, steering
//   and parabolic flights, topped up as they land, against the same flat arrays flying as many
//   projectiles and testing each landing against its target;
// - that board again with heroes walking the path grid and fighting, and healers among the creeps,
//   against that floor with as many heroes and healers walking and testing every creep and healer;
// - loading each sample level (map, units, waves, grid) against parsing its files with pugixml.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/services/UserData.h"
#include "battle/BattleTypes.h"
#include "battle/board/GameBoard.h"
#include "battle/board/HeadlessGameLayer.h"
#include "battle/grid/AStarGrid.h"
#include "battle/units/Bullet.h"
#include "battle/units/Hero.h"
#include "bench/CreepPolyline.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/FrameworkTypes.h"

namespace {

constexpr int kCreeps = 1000;
constexpr int kTowers = 100;
constexpr int kProjectiles = 200;
constexpr float kProjectileVelocity = 300;
constexpr float kParabolicDuration = 1;
constexpr float kStep = 1.f / 60;
constexpr float kWidth = 1366, kHeight = 768;

// The game's environment once for the process, its saved data in a scratch folder.
void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    static std::string scratch =
        (std::filesystem::temp_directory_path() / "deckguard-bench-battle/").string();
    engine::FileUtils::shared().setWritablePath(scratch);
    UserData::shared().load();
    engine::Director& director = engine::Director::instance();
    director.setView(make_intrusive<engine::HeadlessView>(engine::Size{kWidth, kHeight}).get());
    director.setDesignResolutionSize(kWidth, kHeight);
    registerFrameworkTypes();
    registerBattleTypes();
}

RoutePoints polyline(int i) {
    return creepPolyline(i, kWidth);
}

engine::Vec2 towerPosition(int i) {
    return {60 + float(i % 10) * 130, 60 + float(i / 10) * 70};
}

class Battle {
public:
    Battle() {
        prepare();
        srand48(1);
        engine::Random::seed(1);
        layer = HeadlessGameLayer::createInScene();
        engine::Director::instance().mainLoop(0);
        GameBoard& board = *layer->getBoard();
        // Health the creeps never take: the game must not end, or the board stops updating units.
        board.setStartHealth(1000000);
        for (int i = 0; i < kCreeps; ++i) {
            Unit* creep = board.createCreep("creep_basic", polyline(i), {});
            // They are hit all the time and must stay on the board.
            if (creep) creep->setRate(1e9f);
        }
        for (int i = 0; i < kTowers; ++i) {
            IntrusivePtr<Unit> tower = board.buildTower("tower_gunman", nullptr);
            tower->setPosition(towerPosition(i));
            board.addUnit(tower.get());
        }
    }
    ~Battle() {
        layer = nullptr;
        engine::Director::instance().reset();
        engine::ReleasePool::current().drain();
    }
    IntrusivePtr<HeadlessGameLayer> layer;
};

void BM_Battle_BoardFrame(benchmark::State& state) {
    Battle battle;
    GameBoard& board = *battle.layer->getBoard();
    for (int i = 0; i < 30; ++i) board.update(kStep);
    std::uint64_t tests = GameBoard::distanceTestCount();
    for (auto _ : state) board.update(kStep);
    if (board.isFinished()) state.SkipWithError("the game ended during the run");
    state.counters["distance_tests_per_frame"] =
        double(GameBoard::distanceTestCount() - tests) / double(state.iterations());
    state.counters["units"] = double(board.getUnits().size());
}
BENCHMARK(BM_Battle_BoardFrame)->Unit(benchmark::kMicrosecond);

// The floor's creeps: each walks its polyline at the creeps' pace.
struct Walker {
    std::vector<engine::Vec2> points;
    std::size_t next = 1;
    engine::Vec2 at;
};

std::vector<Walker> floorWalkers() {
    std::vector<Walker> walkers(kCreeps);
    for (int i = 0; i < kCreeps; ++i) {
        walkers[std::size_t(i)].points = polyline(i);
        walkers[std::size_t(i)].at = walkers[std::size_t(i)].points.front();
    }
    return walkers;
}

std::vector<engine::Vec2> floorTowers() {
    std::vector<engine::Vec2> towers;
    for (int i = 0; i < kTowers; ++i) towers.push_back(towerPosition(i));
    return towers;
}

// The floors' shared steps are compiled once, out of line, so that both floors run the same code
// however the optimiser treats the loops around them.
[[gnu::noinline]] void stepWalkers(std::vector<Walker>& walkers) {
    const float velocity = 55;
    for (Walker& walker : walkers) {
        float step = velocity * kStep;
        while (step > 0 && walker.next < walker.points.size()) {
            engine::Vec2 delta = walker.points[walker.next] - walker.at;
            float length = delta.length();
            if (length <= step) {
                walker.at = walker.points[walker.next++];
                step -= length;
            } else {
                walker.at = walker.at + delta * (step / length);
                step = 0;
            }
        }
    }
}

// Every seeker (a tower, a hero, a healer) tests every walker; its target is the first one in
// reach. Gives the tests made.
[[gnu::noinline]] std::uint64_t chooseTargets(const std::vector<engine::Vec2>& seekers,
                                              const std::vector<Walker>& walkers, std::vector<int>& targets) {
    const float reach = 140 + 20 + 12, k = 1.5f;
    std::uint64_t tests = 0;
    for (std::size_t t = 0; t < seekers.size(); ++t) {
        targets[t] = -1;
        for (std::size_t c = 0; c < walkers.size(); ++c) {
            ++tests;
            float dx = seekers[t].x - walkers[c].at.x;
            float dy = std::fabs(seekers[t].y - walkers[c].at.y) * k;
            if (dx * dx + dy * dy <= reach * reach && targets[t] < 0) targets[t] = int(c);
        }
    }
    return tests;
}

// The plain floor's world: the creeps walking and the towers choosing among them.
struct FlatFloor {
    std::vector<Walker> walkers = floorWalkers();
    std::vector<engine::Vec2> towers = floorTowers();
    std::vector<int> targets = std::vector<int>(kTowers, -1);
    std::uint64_t tests = 0;

    // One frame; the mixed floor runs exactly this and then its projectiles.
    void frame() {
        stepWalkers(walkers);
        tests += chooseTargets(towers, walkers, targets);
        benchmark::DoNotOptimize(targets.data());
    }
};

// The same creeps on the same polylines at the same pace, and every tower testing every creep.
void BM_Battle_FloorFlatArrays(benchmark::State& state) {
    FlatFloor floor;
    for (auto _ : state) {
        floor.frame();
        benchmark::ClobberMemory();
    }
    state.counters["distance_tests_per_frame"] = double(floor.tests) / double(state.iterations());
}
BENCHMARK(BM_Battle_FloorFlatArrays)->Unit(benchmark::kMicrosecond);

// The three flights, written once into a scratch folder and named by their full paths.
const char* const kFlights[] = {"line", "steering", "parabolic"};

std::string flightFile(int flight) {
    return (std::filesystem::temp_directory_path() / "deckguard-bench-bullets" / kFlights[flight]).string() +
           ".xml";
}

void writeFlights() {
    static bool written = false;
    if (written) return;
    written = true;
    std::filesystem::create_directories(std::filesystem::temp_directory_path() / "deckguard-bench-bullets");
    const std::string attributes[] = {
        "trajectory=\"line\" velocity=\"300\" radius=\"5\"",
        "trajectory=\"line\" steering=\"yes\" velocity=\"300\" radius=\"5\"",
        "trajectory=\"parabolic\" parabolic_duration=\"1\" parabolicheight=\"80\" radius=\"20\"",
    };
    for (int flight = 0; flight < 3; ++flight) {
        std::ofstream(flightFile(flight))
            << "<node type=\"bullet\" " << attributes[flight]
            << "><machine_unit start_state=\"readyfire\"><params><state_readyfire havetarget=\"no\"/>"
               "<state_death duration=\"0\"/></params><transitions><readyfire die=\"death\"/>"
               "<death stop=\"sleep\"/></transitions></machine_unit></node>";
    }
}

// Keeps kProjectiles in flight: each frame, shooters on tower places fire at creeps in turn until
// the landed ones are replaced.
class Volleys {
public:
    explicit Volleys(GameBoard& board) : board_(board) {
        writeFlights();
        for (int flight = 0; flight < 3; ++flight) {
            IntrusivePtr<Unit> shooter = board.buildTower("tower_gunman", nullptr);
            shooter->setProperty("bullet", flightFile(flight));
            shooters_.push_back(shooter);
        }
    }
    void topUp() {
        flying_.erase(std::remove_if(
                          flying_.begin(), flying_.end(),
                          [](const IntrusivePtr<Bullet>& b) { return b->isState(MachineUnit::state_death); }),
                      flying_.end());
        const GameBoard::Units& units = board_.getUnits();
        while (int(flying_.size()) < kProjectiles) {
            Unit* shooter = shooters_[next_ % 3].get();
            shooter->setPosition(towerPosition(int(next_ % kTowers)));
            Unit* target = units[(next_ * 7919) % std::min<std::size_t>(units.size(), kCreeps)].get();
            ++next_;
            IntrusivePtr<Bullet> bullet = Bullet::fire(shooter, target, 0);
            if (!bullet) return;
            board_.addUnit(bullet.get());
            flying_.push_back(bullet);
        }
    }

private:
    GameBoard& board_;
    std::vector<IntrusivePtr<Unit>> shooters_;
    std::vector<IntrusivePtr<Bullet>> flying_;
    std::size_t next_ = 0;
};

void BM_Battle_BoardFrameMixed(benchmark::State& state) {
    Battle battle;
    GameBoard& board = *battle.layer->getBoard();
    Volleys volleys(board);
    for (int i = 0; i < 30; ++i) {
        volleys.topUp();
        board.update(kStep);
    }
    std::uint64_t tests = GameBoard::distanceTestCount();
    for (auto _ : state) {
        volleys.topUp();
        board.update(kStep);
        // Landed bullets leave through the release pool, as they do between the game's frames.
        engine::ReleasePool::current().drain();
    }
    if (board.isFinished()) state.SkipWithError("the game ended during the run");
    state.counters["distance_tests_per_frame"] =
        double(GameBoard::distanceTestCount() - tests) / double(state.iterations());
    state.counters["units"] = double(board.getUnits().size());
}
BENCHMARK(BM_Battle_BoardFrameMixed)->Unit(benchmark::kMicrosecond);

// The mixed frame with 10 heroes sent to a new point of the grid every 2 s, fighting the creeps
// they meet, and 50 healers walking among the creeps and healing them.
void BM_Battle_BoardFrameMixedHeroes(benchmark::State& state) {
    constexpr int kHeroes = 10, kHealers = 50;
    Battle battle;
    GameBoard& board = *battle.layer->getBoard();
    IntrusivePtr<AStarGrid> grid = AStarGrid::create(19, 22, {73, 36}, {}, std::string(19 * 22, '1'));
    board.setGrid(grid);
    for (int i = 0; i < kHealers; ++i)
        if (Unit* healer = board.createCreep("creep_healer", polyline(i * 13), {})) healer->setRate(1e9f);
    std::vector<Hero*> heroes;
    for (int i = 0; i < kHeroes; ++i) {
        IntrusivePtr<Unit> unit = board.buildCreep("hero_ironhand");
        auto* hero = dynamic_cast<Hero*>(unit.get());
        if (!hero) {
            state.SkipWithError("hero_ironhand does not build a hero");
            return;
        }
        hero->setName("hero_" + std::to_string(i));
        hero->setRate(1e9f);
        hero->setPosition(grid->getCellPosition(i, 10));
        board.addUnit(hero);
        board.addHero(hero);
        heroes.push_back(hero);
    }
    Volleys volleys(board);
    long frame = 0;
    auto step = [&] {
        if (frame++ % 120 == 0)
            for (std::size_t i = 0; i < heroes.size(); ++i)
                heroes[i]->moveTo(
                    grid->getCellPosition(int((frame / 120 + long(i) * 3) % 19), int((i * 7) % 22)));
        volleys.topUp();
        board.update(kStep);
    };
    for (int i = 0; i < 30; ++i) step();
    std::uint64_t tests = GameBoard::distanceTestCount();
    for (auto _ : state) {
        step();
        engine::ReleasePool::current().drain();
    }
    if (board.isFinished()) state.SkipWithError("the game ended during the run");
    state.counters["distance_tests_per_frame"] =
        double(GameBoard::distanceTestCount() - tests) / double(state.iterations());
    state.counters["units"] = double(board.getUnits().size());
}
BENCHMARK(BM_Battle_BoardFrameMixedHeroes)->Unit(benchmark::kMicrosecond);

// As many projectiles as the mixed frame flies, on the same three flights at the same speeds, from
// the floor's towers at its creeps; each landing is tested against its target and replaced at once.
struct FlatProjectiles {
    struct Projectile {
        int flight = 0;
        std::size_t target = 0;
        engine::Vec2 start, at, aim;
        float elapsed = 0;
    };
    std::vector<Projectile> projectiles = std::vector<Projectile>(kProjectiles);
    std::size_t next = 0;
    std::uint64_t landings = 0, hits = 0;

    explicit FlatProjectiles(const FlatFloor& floor) {
        for (Projectile& p : projectiles) launch(p, floor);
    }
    void launch(Projectile& p, const FlatFloor& floor) {
        p.flight = int(next % 3);
        p.start = p.at = floor.towers[next % kTowers];
        p.target = (next * 7919) % kCreeps;
        p.aim = floor.walkers[p.target].at;
        p.elapsed = 0;
        ++next;
    }
    void frame(const FlatFloor& floor) {
        for (Projectile& p : projectiles) {
            bool landed = false;
            if (p.flight == 1) p.aim = floor.walkers[p.target].at;
            if (p.flight < 2) {
                engine::Vec2 d = p.aim - p.at;
                float length = d.length(), step = kProjectileVelocity * kStep;
                p.at = step >= length ? p.aim : p.at + d * (step / length);
                landed = p.at.distanceSquared(p.aim) <= 25;
            } else {
                p.elapsed += kStep;
                float t = std::min(p.elapsed / kParabolicDuration, 1.f);
                p.at = {p.start.x + (p.aim.x - p.start.x) * t,
                        p.start.y + (p.aim.y - p.start.y) * t + (1 - (2 * t - 1) * (2 * t - 1)) * 80};
                landed = t >= 1;
            }
            if (!landed) continue;
            ++landings;
            hits += p.at.distance(floor.walkers[p.target].at) < 20;
            launch(p, floor);
        }
        benchmark::DoNotOptimize(projectiles.data());
    }
};

// The flat floor above, and its projectiles.
void BM_Battle_FloorFlatArraysMixed(benchmark::State& state) {
    FlatFloor floor;
    FlatProjectiles flying(floor);
    for (auto _ : state) {
        floor.frame();
        flying.frame(floor);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(flying.hits);
    state.counters["distance_tests_per_frame"] =
        double(floor.tests + flying.landings) / double(state.iterations());
}
BENCHMARK(BM_Battle_FloorFlatArraysMixed)->Unit(benchmark::kMicrosecond);

// The mixed floor with the heroes frame's own units: 50 healers walking polylines among the creeps
// and 10 heroes walking straight at the heroes' pace to a new point every 2 s, every one of them
// testing every creep and every healer as its target.
void BM_Battle_FloorFlatArraysMixedHeroes(benchmark::State& state) {
    constexpr int kHeroes = 10, kHealers = 50;
    constexpr float kHeroVelocity = 90;
    FlatFloor floor;
    FlatProjectiles flying(floor);
    std::vector<Walker> healers(kHealers);
    for (int i = 0; i < kHealers; ++i) {
        healers[std::size_t(i)].points = polyline(i * 13);
        healers[std::size_t(i)].at = healers[std::size_t(i)].points.front();
    }
    // The cells of the heroes frame's path grid: 19 x 22 of 73 x 36 points.
    auto cell = [](long column, long row) { return engine::Vec2{73.f * float(column), 36.f * float(row)}; };
    std::vector<engine::Vec2> heroes, goals(kHeroes), seekers;
    for (int i = 0; i < kHeroes; ++i) heroes.push_back(cell(i, 10));
    std::vector<int> creepTargets(kHeroes + kHealers), healerTargets(kHeroes + kHealers);
    std::uint64_t tests = 0;
    long frame = 0;
    for (auto _ : state) {
        floor.frame();
        flying.frame(floor);
        stepWalkers(healers);
        if (frame++ % 120 == 0)
            for (int i = 0; i < kHeroes; ++i)
                goals[std::size_t(i)] = cell((frame / 120 + i * 3) % 19, (i * 7) % 22);
        for (int i = 0; i < kHeroes; ++i) {
            engine::Vec2& at = heroes[std::size_t(i)];
            engine::Vec2 d = goals[std::size_t(i)] - at;
            float length = d.length(), step = kHeroVelocity * kStep;
            at = step >= length ? goals[std::size_t(i)] : at + d * (step / length);
        }
        seekers.assign(heroes.begin(), heroes.end());
        for (const Walker& healer : healers) seekers.push_back(healer.at);
        tests += chooseTargets(seekers, floor.walkers, creepTargets);
        tests += chooseTargets(seekers, healers, healerTargets);
        benchmark::DoNotOptimize(creepTargets.data());
        benchmark::DoNotOptimize(healerTargets.data());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(flying.hits);
    state.counters["distance_tests_per_frame"] =
        double(floor.tests + flying.landings + tests) / double(state.iterations());
}
BENCHMARK(BM_Battle_FloorFlatArraysMixedHeroes)->Unit(benchmark::kMicrosecond);

struct SampleLevel {
    int index;
    GameMode mode;
};
constexpr SampleLevel kLevels[] = {{0, GameMode::normal},
                                   {1, GameMode::normal},
                                   {2, GameMode::normal},
                                   {0, GameMode::hard},
                                   {3, GameMode::survival}};

void BM_Battle_LoadLevel(benchmark::State& state) {
    prepare();
    const SampleLevel& level = kLevels[state.range(0)];
    for (auto _ : state) {
        // A fresh layer and board for every load, made and freed outside the measured part.
        IntrusivePtr<HeadlessGameLayer> layer(HeadlessGameLayer::create());
        auto start = std::chrono::steady_clock::now();
        layer->getBoard()->loadLevel(level.index, level.mode);
        benchmark::DoNotOptimize(layer->getBoard()->getCreepsRoutes().data());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        layer = nullptr;
        engine::ReleasePool::current().drain();
    }
    state.SetLabel(GameBoard::getPathToLevel(level.index, level.mode));
}
BENCHMARK(BM_Battle_LoadLevel)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The map and the unit files it names, read and parsed with pugixml alone.
void BM_Battle_FloorPugixmlLevel(benchmark::State& state) {
    prepare();
    const SampleLevel& level = kLevels[state.range(0)];
    std::string map = GameBoard::getPathToLevel(level.index, level.mode);
    std::set<std::string> files{map};
    {
        pugi::xml_document document;
        std::string text = engine::FileUtils::shared().readText(map);
        document.load_buffer(text.data(), text.size());
        for (pugi::xml_node unit : document.document_element().child("units").children())
            files.insert("ini/units/" + std::string(unit.attribute("name").as_string()) + ".xml");
    }
    for (auto _ : state) {
        for (const std::string& file : files) {
            pugi::xml_document document;
            std::string text = engine::FileUtils::shared().readText(file);
            benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
        }
    }
    state.SetLabel(map);
}
BENCHMARK(BM_Battle_FloorPugixmlLevel)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
