// Many deaths in one frame: 10,000 running children of one layer removed one by one, every other
// one first and then the rest, as units die all over the board. The floor removes the same
// children with one removeAllChildren(), which does the same exit and clean-up for each.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

constexpr int kChildren = 10000;

RefPtr<Node> crowdedLayer(std::vector<Node*>& children) {
    auto layer = makeRef<Node>();
    layer->onEnter();
    children.clear();
    for (int i = 0; i < kChildren; ++i) {
        auto child = makeRef<Node>();
        layer->addChild(child.get(), i % 5);
        children.push_back(child.get());
    }
    return layer;
}

void BM_NodeRemoveManyChildren(benchmark::State& state) {
    Director::instance().reset();
    std::vector<Node*> children;
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Node> layer = crowdedLayer(children);
        state.ResumeTiming();
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = std::size_t(1 - pass); i < children.size(); i += 2)
                children[i]->removeFromParent();
        benchmark::DoNotOptimize(layer->getChildrenCount());
        state.PauseTiming();
        layer.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
    Director::instance().reset();
}
BENCHMARK(BM_NodeRemoveManyChildren)->Unit(benchmark::kMicrosecond);

void BM_NodeRemoveManyChildrenFloor(benchmark::State& state) {
    Director::instance().reset();
    std::vector<Node*> children;
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Node> layer = crowdedLayer(children);
        state.ResumeTiming();
        layer->removeAllChildren();
        benchmark::DoNotOptimize(layer->getChildrenCount());
        state.PauseTiming();
        layer.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
    Director::instance().reset();
}
BENCHMARK(BM_NodeRemoveManyChildrenFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
