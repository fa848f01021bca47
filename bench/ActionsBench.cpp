// Stepping many running actions per frame through the action manager, against a floor: a plain
// loop doing the same interpolation arithmetic on a flat array of structs.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ActionWorkloads.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;
using namespace bench_support;

void BM_ActionManagerStep(benchmark::State& state) {
    Director::instance().reset();
    std::vector<RefPtr<Node>> nodes = runMixedActions();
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
void BM_FlatInterpolationFloor(benchmark::State& state) {
    std::vector<FlatAction> items = makeFlatActions();
    // Warmed like the manager above, so that both sides start with their data in cache.
    stepFlatActions(items);
    stepFlatActions(items);
    for (auto _ : state) {
        stepFlatActions(items);
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_FlatInterpolationFloor);

}  // namespace
