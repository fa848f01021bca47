// A battle-sized frame: 10,000 nodes with per-frame updates and a transform refresh, and 10,000
// running actions, each beside a floor doing the same arithmetic on a flat array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/ActionWorkloads.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/AffineTransform.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;
// 100 groups of 100 give 10,000, and the action benchmarks below report the same number as their
// items per iteration, so their workload has to keep this size.
constexpr int kNodes = kGroups * kPerGroup;
constexpr float kDt = 1.f / 60;

// A unit-like node: moves, turns and re-sorts itself every frame.
class Mover : public Node {
public:
    // Speeds run from -3 to 3 across and -2 to 2 up: i = 9 gives (-1, 2), while i = 17 gives (0,
    // 0) and only turns. The floor repeats these formulas, so change both together.
    explicit Mover(int i) : velocity_{float(i % 7) - 3, float(i % 5) - 2} {
        setContentSize({32, 32});
        setAnchorPoint({0.5f, 0.5f});
        setRotation(float(i % 360));
    }
    void update(float dt) override {
        Vec2 p = getPosition() + velocity_ * dt;
        setPosition(p);
        setRotation(getRotation() + dt);
        // Lower nodes get the higher order. The cast drops the fraction, so y = 10.5 gives -10,
        // and at 2 units a second the value changes about once in 30 frames.
        setLocalZOrder(-int(p.y));
    }

private:
    Vec2 velocity_;
};

void BM_SceneFrame(benchmark::State& state) {
    Director& director = Director::instance();
    director.reset();
    auto root = makeRef<Node>();
    for (int g = 0; g < kGroups; ++g) {
        auto group = makeRef<Node>();
        group->setPosition(float(g * 10), float(g * 5));
        root->addChild(group.get());
        for (int i = 0; i < kPerGroup; ++i) {
            auto mover = makeRef<Mover>(g * kPerGroup + i);
            mover->setPosition(float(i * 3), float(i * 2));
            group->addChild(mover.get());
        }
    }
    // The root is never run as the director's scene, so it is entered by hand here and left by
    // hand after the loop.
    root->onEnter();
    for (auto& group : root->getChildren())
        for (auto& mover : group->getChildren()) mover->scheduleUpdate();
    Renderer renderer;
    for (auto _ : state) {
        // Updates go first so that the visit works on this step's positions and rotations.
        director.getScheduler().update(kDt);
        root->visit(renderer, AffineTransform::identity(), false);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    root->onExit();
    root->removeAllChildren();
    director.reset();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// The same per-node work without a scene graph: move, turn, compose the local matrix, multiply
// with the group's world matrix.
struct FlatNode {
    Vec2 position, velocity, anchor{0.5f, 0.5f};
    Size size{32, 32};
    float rotation = 0;
    int z = 0;
    int group = 0;
    AffineTransform world;
};

void BM_SceneFrameFloor(benchmark::State& state) {
    std::vector<FlatNode> nodes(kNodes);
    std::vector<AffineTransform> groups(kGroups);
    // Groups never move, so their matrices are built once, outside the timed loop.
    for (int g = 0; g < kGroups; ++g) groups[g] = AffineTransform::translation(float(g * 10), float(g * 5));
    for (int n = 0; n < kNodes; ++n) {
        FlatNode& f = nodes[n];
        // Same start as the scene: n = 205 falls in group 2, slot 5, at (15, 10) with velocity
        // (-1, -2) and rotation 205.
        f.velocity = {float(n % 7) - 3, float(n % 5) - 2};
        f.position = {float((n % kPerGroup) * 3), float((n % kPerGroup) * 2)};
        f.rotation = float(n % 360);
        f.group = n / kPerGroup;
    }
    constexpr float kRadians = std::numbers::pi_v<float> / 180;
    for (auto _ : state) {
        for (FlatNode& f : nodes) {
            f.position += f.velocity * kDt;
            f.rotation += kDt;
            // Only stored: the floor computes the order but does no sorting.
            f.z = -int(f.position.y);
            float r = f.rotation * kRadians, cs = std::cos(r), sn = std::sin(r);
            float ax = f.anchor.x * f.size.width, ay = f.anchor.y * f.size.height;
            // The translation puts the anchor point, (16, 16) here, on the position: unrotated at
            // (15, 10) it is (-1, -6).
            AffineTransform local{
                cs, -sn, sn, cs, f.position.x - (cs * ax + sn * ay), f.position.y - (-sn * ax + cs * ay)};
            f.world = groups[f.group] * local;
        }
        // Nothing reads the world matrices, so without these two calls the compiler could drop the
        // work being timed.
        benchmark::DoNotOptimize(nodes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SceneFrameFloor)->Unit(benchmark::kMicrosecond);

void BM_ActionStep(benchmark::State& state) {
    Director& director = Director::instance();
    director.reset();
    std::vector<RefPtr<Node>> nodes = bench_support::runSlides();
    // Temporaries left by the setup go before timing starts; the vector's references keep the
    // nodes.
    ReleasePool::current().drain();
    ActionManager& manager = director.getActionManager();
    // Only the actions are stepped, with no scheduler pass or visit.
    for (auto _ : state) manager.update(kDt);
    state.SetItemsProcessed(state.iterations() * kNodes);
    nodes.clear();
    director.reset();
}
BENCHMARK(BM_ActionStep)->Unit(benchmark::kMicrosecond);

// The slides as plain data: progress written to a flat array of positions.
void BM_ActionStepFloor(benchmark::State& state) {
    bench_support::FlatSlides slides;
    for (auto _ : state) {
        bench_support::stepFlatSlides(slides);
        // Keeps the written positions observable, as in the frame floor.
        benchmark::DoNotOptimize(slides.positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_ActionStepFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
