// Counts the instructions of stepping the action benchmarks' workloads, under callgrind, which
// counts the same on a busy machine as on a quiet one:
//   valgrind --tool=callgrind --collect-atstart=no deckguard_bench_count_actions mixed 10
// Sides: mixed and slides (the action manager), mixed-floor and slides-floor (the flat loops).
// Only the frames are counted, after a few uncounted ones.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ActionWorkloads.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/ReleasePool.h"
#include "engine/runtime/Director.h"

namespace {

constexpr int kWarm = 3;

template <class Step>
void frames(int count, Step step) {
    for (int i = 0; i < kWarm + count; ++i) {
        if (i >= kWarm) CALLGRIND_TOGGLE_COLLECT;
        step();
        if (i >= kWarm) CALLGRIND_TOGGLE_COLLECT;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace bench_support;
    std::string side = argc > 1 ? argv[1] : "";
    int count = argc > 2 ? std::atoi(argv[2]) : 10;
    engine::Director::instance().reset();
    engine::ActionManager& manager = engine::Director::instance().getActionManager();
    if (side == "mixed" || side == "slides") {
        auto nodes = side == "mixed" ? runMixedActions() : runSlides();
        engine::ReleasePool::current().drain();
        frames(count, [&] { manager.update(kFrame); });
    } else if (side == "mixed-floor") {
        auto items = makeFlatActions();
        frames(count, [&] { stepFlatActions(items); });
    } else if (side == "slides-floor") {
        FlatSlides slides;
        frames(count, [&] { stepFlatSlides(slides); });
    } else {
        std::fprintf(stderr,
                     "usage: deckguard_bench_count_actions mixed|mixed-floor|slides|slides-floor [frames]\n");
        return 2;
    }
    engine::Director::instance().reset();
    return 0;
}
