// Counts the instructions of one round of a side of the scene-load benchmark, under callgrind,
// which counts the same on a busy machine as on a quiet one:
//   valgrind --tool=callgrind --collect-atstart=no deckguard_bench_count first 10
// Sides: parse (the pugixml floor), hand (the tree made by hand), first (a first build), repeat.
// Only the rounds are counted; what is forgotten between first builds is not.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "bench/SceneLoadScreen.h"
#include "engine/core/ReleasePool.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/CompiledDescription.h"
#include "framework/core/xmlLoader.h"

namespace {

void round(const std::string& side, const bench_support::SceneLoadScreen& screen) {
    if (side == "parse") {
        std::string text = engine::FileUtils::shared().readText(screen.path());
        pugi::xml_document document;
        document.load_buffer_inplace(text.data(), text.size());
        return;
    }
    IntrusivePtr<engine::Node> node =
        side == "hand" ? bench_support::buildByHand() : xmlLoader::load_node(screen.path());
    node.reset();
    engine::ReleasePool::current().drain();
}

}  // namespace

int main(int argc, char** argv) {
    std::string side = argc > 1 ? argv[1] : "";
    int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    if (side != "parse" && side != "hand" && side != "first" && side != "repeat") {
        std::fprintf(stderr, "usage: deckguard_bench_count parse|hand|first|repeat [rounds]\n");
        return 2;
    }
    bench_support::SceneLoadScreen screen;
    if (!screen.ready()) {
        std::fprintf(stderr, "the demo atlas did not load\n");
        return 1;
    }
    constexpr int kWarm = 3;
    for (int i = 0; i < kWarm + rounds; ++i) {
        if (side == "first") CompiledDescription::purge();
        if (i >= kWarm) CALLGRIND_TOGGLE_COLLECT;
        round(side, screen);
        if (i >= kWarm) CALLGRIND_TOGGLE_COLLECT;
    }
    return 0;
}
