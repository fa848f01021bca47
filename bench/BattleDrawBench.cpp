// A battle frame as the screen draws it, through the renderer's batching on the null backend (the
// CPU side: board update, visit and batching; nothing reaches a GPU):
// - 300 creeps walking and 40 towers shooting on a real board, their projectiles in flight, one
//   shot effect per firing tower, a burning skin on every tenth creep, a health bar (background and
//   fill) over every creep and tower, 60 damage numbers in a bitmap font, the map's background;
// - bars, numbers and effects each at a global z of their own, so that each batches across all
//   units however the y-sort interleaves them.
// The stage is the board's headless layer with its units under a plain "objects" node, dressed
// here the way the battle screen's components will dress them (skins from one units atlas, bars as
// sprites); Stage is the one place to change once the battle layer and its effects exist.
//
// Reported in one run:
// - draw calls against the floor, the distinct (texture, blend) pairs the frame draws, which no
//   batching can go below; goal: at most floor + 5;
// - the whole frame (board update, y-sort, the director's visit and batching) against the board's
//   update alone, timed inside the same frames; goal: the frame under 4 ms.
// Argument 0 gives each unit kind its own image file, as the sample content does today; 1 takes
// every skin from one atlas, as the battle's "units" atlas will.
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
#include <vector>

#include "app/services/UserData.h"
#include "battle/BattleTypes.h"
#include "battle/board/GameBoard.h"
#include "battle/board/HeadlessGameLayer.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/FrameworkTypes.h"

namespace {

constexpr int kCreeps = 300;
constexpr int kTowers = 40;
constexpr int kNumbers = 60;
constexpr float kStep = 1.f / 60;
constexpr float kWidth = 1366, kHeight = 768;
constexpr float kDegrees = 57.2957795f;

// Global z of each overlay: above every unit, each its own run of draws.
constexpr float kUnitEffectsZ = 1, kShotsZ = 2, kBarsZ = 3, kNumbersZ = 4;

const char* const kCreepKinds[] = {"creep_basic", "creep_armored", "creep_fast"};
const char* const kTowerKinds[] = {"tower_gunman", "tower_magic", "tower_frost"};

// The unit pictures the sample units name, with their sizes.
struct Skin {
    const char* image;
    float width, height;
};
const Skin kSkins[] = {
    {"images/units/tower_gunman.png", 64, 64}, {"images/units/tower_magic.png", 64, 64},
    {"images/units/tower_frost.png", 64, 64},  {"images/units/bullet_magic_orb.png", 20, 20},
    {"images/units/creep_basic.png", 40, 40},  {"images/units/creep_armored.png", 44, 44},
    {"images/units/creep_fast.png", 36, 36},
};

// Draws through a renderer on the null backend, which keeps the frame's list of draw calls.
struct NullRendererView : engine::View {
    engine::Size frameSize() const override { return {kWidth, kHeight}; }
    engine::Renderer* renderer() override { return &nullRenderer; }
    engine::Renderer nullRenderer{std::make_unique<engine::NullBackend>()};
};

void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    static std::string scratch = (std::filesystem::temp_directory_path() / "deckguard-bench-draw/").string();
    engine::FileUtils::shared().setWritablePath(scratch);
    UserData::shared().load();
    registerFrameworkTypes();
    registerBattleTypes();
}

// Creep i walks back and forth across the map on its own rows: long enough never to arrive.
RoutePoints polyline(int i) {
    RoutePoints points;
    float y = 40 + float((i * 37) % 680);
    float x = float((i * 131) % int(kWidth));
    points.push_back({x, y});
    for (int leg = 0; leg < 60; ++leg) {
        x = leg % 2 == 0 ? kWidth - 20 : 20;
        y = 40 + std::fmod(y + 23, 680);
        points.push_back({x, y});
    }
    return points;
}

engine::Vec2 towerPosition(int i) {
    return {90 + float(i % 10) * 130, 90 + float(i / 10) * 170};
}

// One texture cut into frames: a stand-in for an atlas of the content, whose pixels the null
// backend never reads.
class Atlas {
public:
    explicit Atlas(int width, int height)
        : texture_(engine::Texture::fromImage(engine::Image(width, height))) {}
    IntrusivePtr<engine::SpriteFrame> frame(float width, float height) {
        if (x_ + width > float(texture_->pixelWidth())) {
            x_ = 0;
            y_ += row_;
            row_ = 0;
        }
        auto made = make_intrusive<engine::SpriteFrame>(texture_.get(), engine::Rect{x_, y_, width, height});
        x_ += width + 2;
        row_ = std::max(row_, height + 2);
        return made;
    }

private:
    engine::RefPtr<engine::Texture> texture_;
    float x_ = 0, y_ = 0, row_ = 0;
};

// The battle's board and the node its units live under, with the running scene around them.
// Today the board's headless layer; the battle layer once it draws the battle itself.
class Stage {
public:
    Stage() {
        layer_ = HeadlessGameLayer::createInScene();
        engine::Director::instance().mainLoop(0);
    }
    ~Stage() { layer_ = nullptr; }
    GameBoard& board() { return *layer_->getBoard(); }
    engine::Node& objects() { return *layer_->getObjectsNode(); }
    engine::Node& root() { return *layer_; }

private:
    IntrusivePtr<HeadlessGameLayer> layer_;
};

class BattleFrame {
public:
    explicit BattleFrame(bool unitsAtlas) {
        prepare();
        engine::Director& director = engine::Director::instance();
        director.reset();
        view_ = make_intrusive<NullRendererView>();
        director.setView(view_.get());
        director.setDesignResolutionSize(kWidth, kHeight);
        srand48(1);
        engine::Random::seed(1);
        if (unitsAtlas) {
            // Frames named as the unit files name their pictures take the place of the files.
            for (const Skin& skin : kSkins)
                engine::SpriteFrameCache::shared().addSpriteFrame(units_.frame(skin.width, skin.height).get(),
                                                                  skin.image);
        }
        stage_ = std::make_unique<Stage>();
        GameBoard& board = stage_->board();
        // Health the creeps never take: the game must not end, or the board stops updating units.
        board.setStartHealth(1000000);
        auto background = engine::Sprite::createWithTexture(background_.get());
        background->setAnchorPoint({0, 0});
        stage_->root().addChild(background, -1);
        for (int i = 0; i < kCreeps; ++i) {
            Unit* creep = board.createCreep(kCreepKinds[i % 3], polyline(i), {});
            if (!creep) continue;
            // Hit all the time, they must stay on the board.
            creep->setRate(1e9f);
            addBar(creep, 30);
            if (i % 10 == 0) addSprite(creep, effects_.frame(32, 40), kUnitEffectsZ, {0, 10});
            if (i < kNumbers) addNumber(creep);
        }
        for (int i = 0; i < kTowers; ++i) {
            IntrusivePtr<Unit> tower = board.buildTower(kTowerKinds[i % 3], nullptr);
            tower->setPosition(towerPosition(i));
            board.addUnit(tower.get());
            addBar(tower.get(), 44);
            engine::Sprite* shot = addSprite(&stage_->objects(), shots_.frame(16, 64), kShotsZ, {});
            shot->setBlendFunc(engine::BlendFunc::additive());
            towers_.emplace_back(tower.get(), shot);
        }
        // Towers find their targets and the first projectiles fly.
        for (int i = 0; i < 30; ++i) frame();
    }
    ~BattleFrame() {
        stage_.reset();
        engine::Director::instance().reset();
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::ReleasePool::current().drain();
    }

    // One frame as the battle runs it, timed whole and for the board's update in it.
    void frame() {
        using Clock = std::chrono::steady_clock;
        GameBoard& board = stage_->board();
        Clock::time_point start = Clock::now();
        board.update(kStep);
        Clock::time_point updated = Clock::now();
        // The battle layer's y-sort, and the overlays that follow what the units do.
        for (const IntrusivePtr<Unit>& unit : board.getUnits())
            unit->setLocalZOrder(-int(unit->getPositionY()));
        for (auto& [tower, shot] : towers_) {
            Unit* target = tower->getTarget();
            shot->setVisible(target != nullptr);
            if (!target) continue;
            engine::Vec2 from = tower->getPosition(), to = target->getPosition();
            shot->setPosition((from + to) * 0.5f);
            shot->setScaleY((to - from).length() / 64);
            shot->setRotation(90 - std::atan2(to.y - from.y, to.x - from.x) * kDegrees);
        }
        // A few new hits a frame.
        for (int k = 0; k < 4; ++k) {
            engine::Label* number = numbers_[(next_++) % numbers_.size()];
            number->setString(std::to_string(10 + next_ % 90));
        }
        engine::Director::instance().mainLoop(kStep);
        // What left the board during the frame goes, as between the game's frames.
        engine::ReleasePool::current().drain();
        updateSeconds += std::chrono::duration<double>(updated - start).count();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
    }
    void resetTimes() {
        updateSeconds = frameSeconds = 0;
        frames = 0;
    }

    double updateSeconds = 0, frameSeconds = 0;
    long frames = 0;

    GameBoard& board() { return stage_->board(); }
    int firing() const {
        int count = 0;
        for (const auto& [tower, shot] : towers_) count += shot->isVisible();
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
    engine::Sprite* addSprite(engine::Node* parent, const IntrusivePtr<engine::SpriteFrame>& frame, float z,
                              engine::Vec2 at) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame.get());
        sprite->setGlobalZOrder(z);
        sprite->setPosition(at);
        parent->addChild(sprite);
        return sprite;
    }
    void addBar(Unit* unit, float height) {
        addSprite(unit, barBack_, kBarsZ, {0, height});
        engine::Sprite* fill = addSprite(unit, barFill_, kBarsZ, {0, height});
        fill->setScaleX(0.7f);
    }
    void addNumber(Unit* creep) {
        engine::Label* label = engine::Label::createWithBMFont("fonts/demo_font.fnt", "12");
        if (!label) return;
        label->setGlobalZOrder(kNumbersZ);
        label->setPosition({0, 40});
        label->setScale(0.6f);
        creep->addChild(label);
        numbers_.push_back(label);
    }

    IntrusivePtr<NullRendererView> view_;
    Atlas units_{256, 256};
    Atlas gamescene_{128, 64};
    Atlas shots_{64, 64};
    Atlas effects_{64, 64};
    engine::RefPtr<engine::Texture> background_ = engine::Texture::fromImage(engine::Image(512, 256));
    IntrusivePtr<engine::SpriteFrame> barBack_ = gamescene_.frame(40, 6);
    IntrusivePtr<engine::SpriteFrame> barFill_ = gamescene_.frame(40, 6);
    std::unique_ptr<Stage> stage_;
    std::vector<std::pair<Unit*, engine::Sprite*>> towers_;
    std::vector<engine::Label*> numbers_;
    std::size_t next_ = 0;
};

void BM_BattleDrawFrame(benchmark::State& state) {
    BattleFrame battle(state.range(0) != 0);
    battle.resetTimes();
    for (auto _ : state) battle.frame();
    if (battle.board().isFinished()) state.SkipWithError("the game ended during the run");
    const double frames = double(std::max(battle.frames, 1L));
    state.counters["draw_calls"] = double(battle.stats().drawCalls);
    state.counters["draw_call_floor"] = double(battle.floor());
    state.counters["calls_over_floor"] = double(battle.stats().drawCalls) - double(battle.floor());
    state.counters["quads"] = double(battle.stats().quads);
    state.counters["projectiles"] = double(battle.board().getUnits().size()) - kCreeps - kTowers;
    state.counters["shots"] = double(battle.firing());
    state.counters["frame_ms"] = battle.frameSeconds / frames * 1e3;
    state.counters["board_update_ms"] = battle.updateSeconds / frames * 1e3;
    state.counters["frame_per_update"] = battle.frameSeconds / std::max(battle.updateSeconds, 1e-12);
}
BENCHMARK(BM_BattleDrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The board's own update on the same stage, with nothing drawn.
void BM_BattleDrawBoardUpdate(benchmark::State& state) {
    BattleFrame battle(true);
    GameBoard& board = battle.board();
    for (auto _ : state) {
        board.update(kStep);
        engine::ReleasePool::current().drain();
    }
    if (board.isFinished()) state.SkipWithError("the game ended during the run");
}
BENCHMARK(BM_BattleDrawBoardUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
