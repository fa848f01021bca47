// A 2,000-node screen built from its description, the first time and again, beside three floors: reading and
// parsing the same file with pugixml alone; parsing it and reading every attribute once (what any loader that
// walks the parsed document pays before it makes a node); and the same tree made by hand. Every
// side reads the file through the engine's file lookup; the build and the hand-made tree are freed
// each round, as the parsers free their documents. The C library is told to keep freed memory, as
// the heap of a running game stays warm; otherwise every side mostly measures the kernel handing
// the same pages back every round.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "bench/SceneLoadScreen.h"
#include "engine/core/ReleasePool.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/CompiledDescription.h"
#include "framework/core/xmlLoader.h"

namespace {

using bench_support::buildByHand;
using bench_support::kNodes;
using Screen = bench_support::SceneLoadScreen;

// The floor first: the builds it bounds run right after it, so that a machine whose speed drifts
// during a run slows both alike.
void BM_SceneLoad_FloorPugixmlParse(benchmark::State& state) {
    Screen screen;
    if (!screen.ready()) state.SkipWithError("the demo atlas did not load");
    for (auto _ : state) {
        std::string text = engine::FileUtils::shared().readText(screen.path());
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer_inplace(text.data(), text.size()));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SceneLoad_FloorPugixmlParse)->Unit(benchmark::kMicrosecond);

// The first build of a file: read, compiled from its text and built. The compiled file is forgotten
// before each round, outside the timing.
void BM_SceneLoad_Build(benchmark::State& state) {
    Screen screen;
    if (!screen.ready()) state.SkipWithError("the demo atlas did not load");
    for (auto _ : state) {
        state.PauseTiming();
        CompiledDescription::purge();
        state.ResumeTiming();
        IntrusivePtr<engine::Node> node = xmlLoader::load_node(screen.path());
        benchmark::DoNotOptimize(node.get());
        node.reset();
        engine::ReleasePool::current().drain();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SceneLoad_Build)->Unit(benchmark::kMicrosecond);

// A build of a file built before (a dialog opened again, a unit spawned from its file): the
// compiled form is applied, after a check that the file has not changed.
void BM_SceneLoad_BuildRepeated(benchmark::State& state) {
    Screen screen;
    xmlLoader::load_node(screen.path());
    engine::ReleasePool::current().drain();
    for (auto _ : state) {
        IntrusivePtr<engine::Node> node = xmlLoader::load_node(screen.path());
        benchmark::DoNotOptimize(node.get());
        node.reset();
        engine::ReleasePool::current().drain();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SceneLoad_BuildRepeated)->Unit(benchmark::kMicrosecond);

void BM_SceneLoad_FloorByHand(benchmark::State& state) {
    Screen screen;
    if (!screen.ready()) state.SkipWithError("the demo atlas did not load");
    for (auto _ : state) {
        IntrusivePtr<engine::Node> node = buildByHand();
        benchmark::DoNotOptimize(node.get());
        node.reset();
        engine::ReleasePool::current().drain();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SceneLoad_FloorByHand)->Unit(benchmark::kMicrosecond);

// Parsing, then visiting every element and reading every attribute's name and value once: the
// part of the build that any loader walking the parsed document pays before doing anything.
std::size_t visit(pugi::xml_node element) {
    std::size_t bytes = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute())
        bytes += std::strlen(attribute.name()) + std::strlen(attribute.value());
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        bytes += visit(child);
    return bytes;
}

void BM_SceneLoad_FloorParseAndWalk(benchmark::State& state) {
    Screen screen;
    if (!screen.ready()) state.SkipWithError("the demo atlas did not load");
    for (auto _ : state) {
        std::string text = engine::FileUtils::shared().readText(screen.path());
        pugi::xml_document document;
        document.load_buffer_inplace(text.data(), text.size());
        benchmark::DoNotOptimize(visit(document.document_element()));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SceneLoad_FloorParseAndWalk)->Unit(benchmark::kMicrosecond);

// Many named siblings in one list, loaded onto a node that already has them, so that every child
// is looked up by its name: the cost per child stays the same however many there are (compare the
// items per second of the two sizes).
void BM_SceneLoad_NamedSiblings(benchmark::State& state) {
    Screen screen;
    auto count = int(state.range(0));
    std::string xml = R"(<node type="node"><children>)";
    for (int i = 0; i < count; ++i)
        xml += R"(<node type="node" name="n)" + std::to_string(i) + R"(" tag="1"/>)";
    xml += "</children></node>";
    std::string path = screen.path() + ".siblings.xml";
    std::ofstream(path, std::ios::binary) << xml;
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
    for (auto _ : state) xmlLoader::load(node.get(), path);
    benchmark::DoNotOptimize(node->getChildrenCount());
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SceneLoad_NamedSiblings)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
