// A battle frame as the screen draws it, through the renderer's batching on the null backend (the
// CPU side: board update, visit and batching; nothing reaches a GPU). The real battle scene of the
// sample pack's first level, its deck selection closed with "start", and on its board:
// - 300 creeps walking and 40 towers of eight kinds shooting, made through the board from the pack's
//   descriptions, so each carries its skin from the "units" atlas, its health bar (indicator
//   node) and, on creeps, its damage numbers;
// - the towers' real shots: projectiles, bullets, ice, freezing, laser, lightning and bursts, as
//   the battle layer makes them;
// - the map, its decorations and places, and the interface over them.
//
// Reported in one run:
// - draw calls against the floor, the distinct (texture, blend) pairs the frame draws, which no
//   batching can go below; goal: at most floor + 5;
// - the whole frame (the battle layer's update with the board's, the director's scheduler, visit
//   and batching) against the board's update alone, timed inside the same frames; goal: the frame
//   under 4 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/core/Macros.h"
#include "app/services/Config.h"
#include "app/services/UserData.h"
#include "battle/BattleTypes.h"
#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/Unit.h"
#include "battle_ui/BattleAtlases.h"
#include "battle_ui/BattleUiTypes.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/scene/GameScene.h"
#include "bench/CreepPolyline.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "framework/FrameworkTypes.h"
#include "game/GameApplication.h"
#include "tests/support/DeckStart.h"

namespace {

constexpr int kCreeps = 300;
constexpr int kTowers = 40;
constexpr float kStep = 1.f / 60;
constexpr float kWidth = 1366, kHeight = 768;

const char* const kCreepKinds[] = {"creep_basic", "creep_armored", "creep_fast"};
// One kind for each shot effect the pack's towers use.
const char* const kTowerKinds[] = {"tower_gunman", "tower_magic", "tower_frost",  "tower_glacier",
                                   "tower_laser",  "tower_storm", "tower_mortar", "tower_mermaid"};

// Draws through a renderer on the null backend, which keeps the frame's list of draw calls.
struct NullRendererView : engine::View {
    engine::Size frameSize() const override { return {kWidth, kHeight}; }
    engine::Renderer* renderer() override { return &nullRenderer; }
    engine::Renderer nullRenderer{std::make_unique<engine::NullBackend>()};
};

// What the launch and the battle tests set up before a battle opens.
void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    static std::string scratch = (std::filesystem::temp_directory_path() / "deckguard-bench-draw/").string();
    engine::FileUtils::shared().setWritablePath(scratch);
    UserData::shared().load();
    Config::shared().read(
        "<config><isometricValue>2</isometricValue><resourceGameSceneFolder>images/gamescene/"
        "</resourceGameSceneFolder><heroResurrectionCost>10</heroResurrectionCost><levelMapSize>1366x768"
        "</levelMapSize><scrollerEnabled>no</scrollerEnabled></config>");
    registerFrameworkTypes();
    registerBattleTypes();
    registerBattleUiTypes();
    GameScene::setTutorialStepOverride("skip");
}

RoutePoints polyline(int i) {
    return creepPolyline(i, kWidth);
}

engine::Vec2 towerPosition(int i) {
    return {90 + float(i % 10) * 130, 90 + float(i / 10) * 170};
}

class BattleFrame {
public:
    BattleFrame() {
        prepare();
        engine::Director& director = engine::Director::instance();
        director.reset();
        view_ = make_intrusive<NullRendererView>();
        director.setView(view_.get());
        director.setDesignResolutionSize(kWidth, kHeight);
        Macros::clear();
        GameApplication::applyConfigurations(Config::shared());
        GameBoard::resetIsometricValue();
        loadBattleAtlases();
        ScoreCounter::shared().restart();
        srand48(1);
        engine::Random::seed(1);
        scene_ = GameScene::create(0, GameMode::normal);
        startDeckWhenItOpens(scene_.get());
        director.runWithScene(scene_.get());
        // The opening: the deck selection, then the camera's flight, until the battle runs.
        for (int i = 0; i < 600 && (!layer() || scene_->getDeckSelector() || !layer()->isCameraFlying()); ++i)
            director.mainLoop(kStep);
        for (int i = 0; i < 600 && layer() && layer()->isCameraFlying(); ++i) director.mainLoop(kStep);
        if (!ready()) return;
        GameBoard& board = *layer()->getGameBoard();
        // Health the creeps never take: the game must not end, or the board stops updating units.
        board.setStartHealth(1000000);
        for (int i = 0; i < kCreeps; ++i) {
            Unit* creep = board.createCreep(kCreepKinds[i % 3], polyline(i), {});
            if (!creep) continue;
            // Hit all the time, they must stay on the board; their bars show them hurt.
            creep->setRate(1e9f);
            creep->setCurrentHealth(creep->getHealth() * (0.3f + 0.07f * float(i % 10)));
        }
        for (int i = 0; i < kTowers; ++i) {
            IntrusivePtr<Unit> tower = board.buildTower(kTowerKinds[i % std::size(kTowerKinds)], nullptr);
            if (!tower) continue;
            tower->setPosition(towerPosition(i));
            board.addUnit(tower.get());
        }
        // The frame below runs the layer's update itself, to time it.
        layer()->unscheduleUpdate();
        // Towers find their targets, shots fly and numbers show.
        for (int i = 0; i < 60; ++i) frame();
    }
    ~BattleFrame() {
        scene_ = nullptr;
        engine::Director::instance().reset();
        unloadBattleAtlases();
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::ReleasePool::current().drain();
    }

    bool ready() const {
        return layer() && layer()->getGameBoard() && !layer()->isCameraFlying() && !scene_->getDeckSelector();
    }
    GameScene* scene() const { return scene_.get(); }
    GameLayer* layer() const { return scene_ ? scene_->getGameLayer() : nullptr; }
    GameBoard& board() { return *layer()->getGameBoard(); }

    // One frame as the battle runs it, timed whole and for the board's update in it.
    void frame() {
        using Clock = std::chrono::steady_clock;
        Clock::time_point start = Clock::now();
        layer()->update(kStep);
        Clock::time_point updated = Clock::now();
        engine::Director::instance().mainLoop(kStep);
        // What left the board during the frame goes, as between the game's frames.
        engine::ReleasePool::current().drain();
        updateSeconds += std::chrono::duration<double>(updated - start).count();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
        // Outside the timed part: the frame that breaks batching most, as effects come and go.
        worstOverFloor = std::max(worstOverFloor, double(stats().drawCalls) - double(floor()));
    }
    void resetTimes() {
        updateSeconds = frameSeconds = 0;
        worstOverFloor = -1e9;
        frames = 0;
    }

    double updateSeconds = 0, frameSeconds = 0, worstOverFloor = -1e9;
    long frames = 0;

    // Units with a target: the towers that shoot.
    int firing() {
        int count = 0;
        for (const IntrusivePtr<Unit>& unit : board().getUnits()) count += unit->getTarget() != nullptr;
        return count;
    }
    // Nodes on the map that are not units: shot effects, damage numbers, decorations, places.
    int others() {
        int count = 0;
        for (const auto& child : layer()->getObjectsNode()->getChildren())
            count += child && dynamic_cast<Unit*>(child.get()) == nullptr;
        return count;
    }
    const engine::Renderer::FrameStats& stats() { return view_->nullRenderer.lastFrameStats(); }
    // Distinct (texture, blend) pairs the last frame drew.
    std::size_t floor() {
        auto& backend = static_cast<engine::NullBackend&>(view_->nullRenderer.backend());
        std::set<std::pair<std::uint32_t, std::pair<unsigned, unsigned>>> pairs;
        for (const engine::NullBackend::DrawCall& call : backend.drawCalls())
            pairs.insert({call.texture, {call.blend.src, call.blend.dst}});
        return pairs.size();
    }

private:
    IntrusivePtr<NullRendererView> view_;
    IntrusivePtr<GameScene> scene_;
};

void BM_BattleDrawFrame(benchmark::State& state) {
    BattleFrame battle;
    if (!battle.layer() || !battle.ready()) {
        state.SkipWithError("the battle did not open");
        return;
    }
    battle.resetTimes();
    for (auto _ : state) battle.frame();
    if (battle.board().isFinished()) state.SkipWithError("the game ended during the run");
    const double frames = double(std::max(battle.frames, 1L));
    state.counters["draw_calls"] = double(battle.stats().drawCalls);
    state.counters["draw_call_floor"] = double(battle.floor());
    state.counters["calls_over_floor"] = double(battle.stats().drawCalls) - double(battle.floor());
    state.counters["calls_over_floor_worst"] = battle.worstOverFloor;
    state.counters["quads"] = double(battle.stats().quads);
    state.counters["units"] = double(battle.board().getUnits().size());
    state.counters["firing"] = double(battle.firing());
    state.counters["map_others"] = double(battle.others());
    state.counters["frame_ms"] = battle.frameSeconds / frames * 1e3;
    state.counters["board_update_ms"] = battle.updateSeconds / frames * 1e3;
    state.counters["frame_per_update"] = battle.frameSeconds / std::max(battle.updateSeconds, 1e-12);
}
BENCHMARK(BM_BattleDrawFrame)->Unit(benchmark::kMillisecond);

}  // namespace
