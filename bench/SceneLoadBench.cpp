// A 2,000-node screen built from its description, the first time and again, beside three floors: reading and
// parsing the same file with pugixml alone; parsing it and reading every attribute once (what any loader that
// walks the parsed document pays before it makes a node); and the same tree made by hand. Every
// side reads the file through the engine's file lookup; the build and the hand-made tree are freed
// each round, as the parsers free their documents. The C library is told to keep freed memory, as
// the heap of a running game stays warm; otherwise every side mostly measures the kernel handing
// the same pages back every round.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "app/core/Macros.h"
#include "bench/ScratchFolder.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "framework/core/CompiledDescription.h"
#include "framework/core/xmlLoader.h"

namespace {

constexpr int kPanels = 20;
constexpr int kRows = 4;
constexpr int kCells = 24;
constexpr int kNodes = 1 + kPanels * (1 + kRows * (1 + kCells));

const char* const kImages[] = {"coin.png", "star.png", "heart.png", "creep.png", "tower.png"};

// Panels of rows of cells: every cell a sprite from the demo atlas with several attributes, a few
// of them through macros, every fourth one a plain node with a child list of its own.
std::string screenDescription() {
    std::string xml = R"(<node type="layer" name="screen" macroses="tint:FFD8A0,alpha:230,gap:36">)"
                      "<children>";
    char buffer[512];
    for (int p = 0; p < kPanels; ++p) {
        std::snprintf(
            buffer, sizeof buffer,
            R"(<node type="node" name="panel%d" pos="%dx%d" scale="0.9" cascadeopacity="yes"><children>)", p,
            40 + p * 45, 600 - p * 20);
        xml += buffer;
        for (int r = 0; r < kRows; ++r) {
            std::snprintf(buffer, sizeof buffer, R"(<node type="node" name="row%d" y="%d" z="%d"><children>)",
                          r, -r * 40, r);
            xml += buffer;
            for (int c = 0; c < kCells; ++c) {
                if (c % 4 == 3) {
                    std::snprintf(buffer, sizeof buffer,
                                  R"(<node type="node" name="slot%d" x="%d" tag="%d" visible="yes"/>)", c,
                                  c * 36, c);
                } else {
                    std::snprintf(
                        buffer, sizeof buffer,
                        R"(<node type="sprite" name="cell%d" image="%s" pos="%dx0" color="##tint##" )"
                        R"(opacity="##alpha##" rotation="%d" scale="0.5" center="0.5x0.5" tag="%d"/>)",
                        c, kImages[c % 5], c * 36, c * 15, c);
                }
                xml += buffer;
            }
            xml += "</children></node>";
        }
        xml += "</children></node>";
    }
    xml += "</children></node>";
    return xml;
}

class Screen {
public:
    Screen() {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        engine::Director& director = engine::Director::instance();
        director.reset();
        director.setView(engine::makeRef<engine::HeadlessView>(engine::Size{960, 640}).get());
        director.setDesignResolutionSize(960, 640);
        engine::SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist");
        path_ = scratch_.path() + "screen.xml";
        std::ofstream(path_, std::ios::binary) << screenDescription();
    }
    ~Screen() {
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        Macros::clear();
        engine::Director::instance().reset();
    }
    const std::string& path() const { return path_; }
    // False when the demo atlas is not found (a benchmark before this one moved the resource root).
    bool ready() const {
        return engine::SpriteFrameCache::shared().getSpriteFrameByName(kImages[0]) != nullptr;
    }

private:
    bench_support::ScratchFolder scratch_;
    std::string path_;
};

// The first build of a file: read, parsed, compiled and built. The compiled file is forgotten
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

// The same tree made by calling the engine directly with values already known: what the nodes
// themselves cost, with no description to read.
IntrusivePtr<engine::Node> buildByHand() {
    using engine::Node;
    auto& frames = engine::SpriteFrameCache::shared();
    IntrusivePtr<Node> screen(engine::Layer::create());
    screen->setName("screen");
    for (int p = 0; p < kPanels; ++p) {
        Node* panel = Node::create();
        panel->setName("panel" + std::to_string(p));
        panel->setPosition({float(40 + p * 45), float(600 - p * 20)});
        panel->setScale(0.9f);
        panel->setCascadeOpacityEnabled(true);
        screen->addChild(panel);
        for (int r = 0; r < kRows; ++r) {
            Node* row = Node::create();
            row->setName("row" + std::to_string(r));
            row->setPositionY(float(-r * 40));
            row->setLocalZOrder(r);
            panel->addChild(row, r);
            for (int c = 0; c < kCells; ++c) {
                if (c % 4 == 3) {
                    Node* slot = Node::create();
                    slot->setName("slot" + std::to_string(c));
                    slot->setPositionX(float(c * 36));
                    slot->setTag(c);
                    slot->setVisible(true);
                    row->addChild(slot);
                    continue;
                }
                engine::Sprite* cell = engine::Sprite::create();
                cell->setName("cell" + std::to_string(c));
                cell->setSpriteFrame(frames.getSpriteFrameByName(kImages[c % 5]));
                cell->setPosition({float(c * 36), 0});
                cell->setColor({0xFF, 0xD8, 0xA0});
                cell->setOpacity(230);
                cell->setRotation(float(c * 15));
                cell->setScale(0.5f);
                cell->setAnchorPoint({0.5f, 0.5f});
                cell->setTag(c);
                row->addChild(cell);
            }
        }
    }
    return screen;
}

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

}  // namespace
