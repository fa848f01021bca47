// Stepping many running actions per frame through the action manager, against a floor: a plain
// loop doing the same interpolation arithmetic on a flat array of structs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;

constexpr int kActions = 10000;
constexpr float kFrame = 1.f / 60;
// Long enough that nothing finishes while the benchmark runs; half the sequences are already in
// their second child, so both phases are stepped.
constexpr float kLong = 1e6f;

void BM_ActionManagerStep(benchmark::State& state) {
    Director::instance().reset();
    std::vector<RefPtr<Node>> nodes;
    nodes.reserve(kActions);
    for (int i = 0; i < kActions; ++i) {
        auto node = makeRef<Node>();
        node->onEnter();
        switch (i % 3) {
            case 0:
                node->runAction(MoveBy::create(kLong, {100, 50}));
                break;
            case 1:
                node->runAction(
                    Sequence::create({ScaleTo::create(i % 2 ? kFrame : kLong, 2), FadeTo::create(kLong, 0)}));
                break;
            default:
                node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
                break;
        }
        nodes.push_back(std::move(node));
    }
    ActionManager& manager = Director::instance().getActionManager();
    manager.update(kFrame);
    manager.update(kFrame);
    for (auto _ : state) manager.update(kFrame);
    state.SetItemsProcessed(state.iterations() * kActions);
    nodes.clear();
    Director::instance().reset();
}
BENCHMARK(BM_ActionManagerStep);

// The same three kinds of work as plain data: what stepping costs without nodes, virtual calls
// or containers.
struct FlatAction {
    enum Kind : std::uint8_t { kMove, kScaleThenFade, kSpin } kind;
    float elapsed = 0;
    float duration = 0;        // the first phase for kScaleThenFade, one lap for kSpin
    float secondDuration = 0;  // the fade of kScaleThenFade
    float from[2] = {};
    float to[2] = {};
    float value[2] = {};
    std::uint8_t opacity = 255;
};

void BM_FlatInterpolationFloor(benchmark::State& state) {
    std::vector<FlatAction> items(kActions);
    for (int i = 0; i < kActions; ++i) {
        FlatAction& a = items[std::size_t(i)];
        switch (i % 3) {
            case 0:
                a = {FlatAction::kMove, 0, kLong, 0, {0, 0}, {100, 50}};
                break;
            case 1:
                a = {FlatAction::kScaleThenFade, 0, i % 2 ? kFrame : kLong, kLong, {1, 1}, {2, 2}};
                break;
            default:
                a = {FlatAction::kSpin, 0, 1, 0, {0, 0}, {360, 0}};
                break;
        }
    }
    for (auto _ : state) {
        for (FlatAction& a : items) {
            a.elapsed += kFrame;
            switch (a.kind) {
                case FlatAction::kMove: {
                    float t = std::min(a.elapsed / a.duration, 1.f);
                    a.value[0] = a.from[0] + a.to[0] * t;
                    a.value[1] = a.from[1] + a.to[1] * t;
                    break;
                }
                case FlatAction::kScaleThenFade:
                    if (a.elapsed < a.duration) {
                        float t = a.elapsed / a.duration;
                        a.value[0] = std::lerp(a.from[0], a.to[0], t);
                        a.value[1] = std::lerp(a.from[1], a.to[1], t);
                    } else {
                        float t = std::min((a.elapsed - a.duration) / a.secondDuration, 1.f);
                        a.opacity = std::uint8_t(std::lround(std::lerp(255.f, 0.f, t)));
                    }
                    break;
                case FlatAction::kSpin:
                    if (a.elapsed >= a.duration) a.elapsed -= a.duration;
                    a.value[0] = a.from[0] + a.to[0] * (a.elapsed / a.duration);
                    break;
            }
        }
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_FlatInterpolationFloor);

}  // namespace
