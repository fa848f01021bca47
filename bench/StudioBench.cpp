// Editor scene files: parsing against pugixml alone, building a tree against building it by hand,
// and a timeline frame against setting the same properties from precomputed values.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Node.h"
#include "engine/studio/StudioFile.h"
#include "engine/studio/Timeline.h"

using namespace engine;

namespace {

constexpr int kGroups = 20;
constexpr int kPerGroup = 10;
// Also the size of the precomputed table. The keys at 60 and 120 in the file text are written out
// as literals, so a new length needs them changed too.
constexpr int kFrames = 120;

// 200 animated nodes in 20 groups, three tracks each (position, rotation, opacity).
const std::string& fileText() {
    // Built on the first call and kept, so later calls return the same string and the benchmarks
    // share one input.
    static const std::string text = [] {
        std::string xml = "<studio version=\"1\" fps=\"60\"><node name=\"root\" size=\"480,320\">";
        for (int g = 0; g < kGroups; ++g) {
            xml += "<node name=\"g" + std::to_string(g) + "\" pos=\"" + std::to_string(g * 20) + ",10\">";
            for (int i = 0; i < kPerGroup; ++i)
                xml += "<node name=\"n" + std::to_string(i) +
                       "\" pos=\"1,2\" scale=\"0.5\" anchor=\"0.5,0.5\" "
                       "size=\"32,32\" opacity=\"200\" color=\"#ff8040\"/>";
            xml += "</node>";
        }
        xml += "</node><timeline duration=\"" + std::to_string(kFrames) +
               "\"><animation name=\"loop\" from=\"0\" to=\"" + std::to_string(kFrames - 1) + "\"/>";
        for (int g = 0; g < kGroups; ++g) {
            for (int i = 0; i < kPerGroup; ++i) {
                // The names n0 to n9 repeat in each group, so a track needs the group in its path,
                // as in "g3/n7"; the root's own name is left out.
                std::string path = "g" + std::to_string(g) + "/n" + std::to_string(i);
                // Position goes out to 30,40 at frame 60 and back by 120, with easing on the first
                // half. Rotation has no ease given, and opacity uses a cubic curve, so the tracks
                // differ in the work they ask for.
                xml += "<track node=\"" + path +
                       "\" prop=\"pos\"><key f=\"0\" v=\"0,0\" ease=\"inout\"/>"
                       "<key f=\"60\" v=\"30,40\"/><key f=\"120\" v=\"0,0\"/></track>";
                xml += "<track node=\"" + path +
                       "\" prop=\"rotation\"><key f=\"0\" v=\"0\"/><key f=\"120\" v=\"360\"/></track>";
                xml += "<track node=\"" + path +
                       "\" prop=\"opacity\"><key f=\"0\" v=\"255\" ease=\"cubic:0,0.1,0.9,1\"/>"
                       "<key f=\"120\" v=\"0\"/></track>";
            }
        }
        xml += "<event f=\"30\" name=\"a\"/><event f=\"90\" name=\"b\"/></timeline></studio>";
        return xml;
    }();
    return text;
}

void BM_StudioParse(benchmark::State& state) {
    // An empty sink keeps the cost of writing log lines out of the parse time; the previous one is
    // put back below for the benchmarks that follow.
    Log::Sink previous = Log::setSink([](std::string_view, std::string_view) {});
    for (auto _ : state) benchmark::DoNotOptimize(StudioFile::parse(fileText(), "bench.csb"));
    Log::setSink(previous);
}
BENCHMARK(BM_StudioParse);

void BM_StudioParseFloor_PugixmlOnly(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer parses a copy of its own, which leaves the shared text intact for the next
        // round; parsing in place would overwrite it.
        benchmark::DoNotOptimize(document.load_buffer(fileText().data(), fileText().size()));
    }
}
BENCHMARK(BM_StudioParseFloor_PugixmlOnly);

void BM_StudioBuildTree(benchmark::State& state) {
    // Parsed once before the loop, so the rounds measure createNode and the freeing of the tree,
    // not the XML.
    RefPtr<StudioFile> file = StudioFile::parse(fileText(), "bench.csb");
    for (auto _ : state) {
        RefPtr<Node> root = file->createNode();
        benchmark::DoNotOptimize(root.get());
        root.reset();
        // Dropping the root and draining the pool inside the round charges the freeing to it and
        // keeps nodes from piling up between rounds. The floor does the same, so the two compare.
        ReleasePool::current().drain();
    }
}
BENCHMARK(BM_StudioBuildTree);

// Repeats by hand the names, sizes, positions and colours written in fileText; a change to the
// node attributes there has to be made here as well, or the two sides build different trees.
void BM_StudioBuildTreeFloor_ByHand(benchmark::State& state) {
    for (auto _ : state) {
        RefPtr<Node> root = Node::create();
        root->setName("root");
        root->setContentSize({480, 320});
        for (int g = 0; g < kGroups; ++g) {
            Node* group = Node::create();
            group->setName("g" + std::to_string(g));
            group->setPosition(float(g * 20), 10);
            root->addChild(group);
            for (int i = 0; i < kPerGroup; ++i) {
                Node* node = Node::create();
                node->setName("n" + std::to_string(i));
                node->setContentSize({32, 32});
                node->setAnchorPoint({0.5f, 0.5f});
                node->setPosition(1, 2);
                node->setScale(0.5f);
                node->setCascadeOpacityEnabled(true);
                node->setOpacity(200);
                // The same colour as "#ff8040" in the text: ff is 255, 80 is 128 and 40 is 64.
                node->setColor({255, 128, 64});
                group->addChild(node);
            }
        }
        benchmark::DoNotOptimize(root.get());
        root.reset();
        ReleasePool::current().drain();
    }
}
BENCHMARK(BM_StudioBuildTreeFloor_ByHand);

void BM_TimelineFrame(benchmark::State& state) {
    RefPtr<StudioFile> file = StudioFile::parse(fileText(), "bench.csb");
    RefPtr<Node> root = file->createNode();
    RefPtr<Timeline> timeline = file->createTimeline();
    timeline->startWithTarget(root.get());
    timeline->play("loop", true);
    // A step of zero time after play runs once before the timing starts, so the loop measures a
    // timeline already under way.
    timeline->step(0);
    // The file declares 60 frames per second, so each step advances one frame, and looping lets
    // any number of iterations run.
    for (auto _ : state) timeline->step(1.f / 60);
    // Stopped while the root is still alive, before the references are released at the end of the
    // function.
    timeline->stop();
    ReleasePool::current().drain();
}
BENCHMARK(BM_TimelineFrame);

// The same 600 property sets per frame from a table computed up front.
void BM_TimelineFrameFloor_PrecomputedSets(benchmark::State& state) {
    RefPtr<StudioFile> file = StudioFile::parse(fileText(), "bench.csb");
    RefPtr<Node> root = file->createNode();
    std::vector<Node*> nodes;
    // Two levels down are the 200 leaves that have tracks; the root and the groups have none. The
    // plain pointers stay valid as long as root holds the tree.
    for (const auto& group : root->getChildren())
        for (const auto& node : group->getChildren()) nodes.push_back(node.get());
    struct Values {
        Vec2 position;
        float rotation;
        std::uint8_t opacity;
    };
    std::vector<Values> table(kFrames);
    // The values need not equal the eased tracks, just change from frame to frame. At frame 119
    // they are position 29.75,35.7, rotation 357 and opacity 255 - 238 = 17, so the byte never
    // goes below zero.
    for (int f = 0; f < kFrames; ++f) table[f] = {{f * 0.25f, f * 0.3f}, f * 3.f, std::uint8_t(255 - f * 2)};
    int frame = 0;
    for (auto _ : state) {
        const Values& v = table[frame];
        for (Node* node : nodes) {
            node->setPosition(v.position);
            node->setRotation(v.rotation);
            node->setOpacity(v.opacity);
        }
        // Wraps from 119 to 0, which keeps the index inside the table for any iteration count.
        frame = (frame + 1) % kFrames;
    }
    ReleasePool::current().drain();
}
BENCHMARK(BM_TimelineFrameFloor_PrecomputedSets);

}  // namespace
