/*
 * Feeds the loader descriptions that would build far too much and measures what comes out. The
 * tests write their XML files, load the outermost one and then take the depth or the node count of
 * the resulting tree. Between them they reach for the limits on nesting depth, on loads and on
 * nodes, and they expect a usable root node even when part of the tree was refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Scene.h"
#include "framework/core/LoadChain.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/xmlLoader.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using engine::Node;

// Descriptions that build themselves, directly or through events, or that fan out: each ends
// within the bounds of one chain of loads, with one log line.
class LoadChainTest : public FrameworkTest {
protected:
    int refusals() const { return logged("description loads from one load exceed"); }
    // Counts the node itself and everything below it, so a node without children gives 1.
    static int count(Node* node) {
        int nodes = 1;
        for (const auto& child : node->getChildren()) nodes += count(child.get());
        return nodes;
    }
    // Follows the first child of the given name from level to level. The starting node counts as 1
    // whatever its own name is, and null gives 0.
    static int depthOf(Node* node, std::string_view name) {
        int depth = 0;
        for (Node* n = node; n; n = n->getChildByName(name)) ++depth;
        return depth;
    }
};

}  // namespace

TEST_F(LoadChainTest, ALayerThatCreatesItselfOnAppearanceStops) {
    write("self.xml", R"(<node type="layerext" name="self"><events>
        <list name="appearance"><createnode posinfo_method="nothing"><path file="self.xml"/></createnode></list>
    </events></node>)");
    // The scene has to be running before the layer is added, since it is the appearance list that
    // creates the next layer. No frame is stepped between addChild and the measurement, so the
    // nesting is complete when addChild returns.
    IntrusivePtr<engine::Scene> scene(engine::Scene::create());
    engine::Director::instance().runWithScene(scene.get());
    frame(1.f / 60);
    IntrusivePtr<Node> layer = xmlLoader::load_node("self.xml");
    ASSERT_TRUE(layer);
    scene->addChild(layer.get());
    int depth = depthOf(layer.get(), "self");
    EXPECT_GT(depth, 8) << "it does build itself for a while";
    EXPECT_LE(depth, LoadChain::kMaxDepth);
    EXPECT_EQ(refusals(), 1);

    // A later, separate chain is bounded anew.
    IntrusivePtr<Node> again = xmlLoader::load_node("self.xml");
    scene->addChild(again.get());
    EXPECT_EQ(depthOf(again.get(), "self"), depth);
    EXPECT_EQ(LoadChain::depth(), 0);
}

TEST_F(LoadChainTest, CreateNodeWrittenInlineDoesNotRestartTheDepth) {
    constexpr int kLevels = 20000;
    std::string xml;
    // Each pass opens one node whose event list holds a createnode, and the next pass writes its
    // node inside that. The closing tags are the same at every level, so a second loop can append
    // them all.
    for (int i = 0; i < kLevels; ++i) xml += R"(<node type="nodeext"><events><list name="e"><createnode>)";
    for (int i = 0; i < kLevels; ++i) xml += "</createnode></list></events></node>";
    write("inline.xml", xml);
    IntrusivePtr<Node> node = xmlLoader::load_node("inline.xml");
    EXPECT_TRUE(node);
    EXPECT_EQ(refusals(), 1);
}

TEST_F(LoadChainTest, ATemplateUsedTwiceAtEveryLevelIsLoadedABoundedNumberOfTimes) {
    constexpr int kLevels = 32;
    // Each file uses the next one twice: fan0 asks for fan1 2 times, for fan2 4 times, and for
    // fan32 2^32 times if nothing stops it.
    for (int i = 0; i < kLevels; ++i)
        write("fan" + std::to_string(i) + ".xml",
              R"(<node type="node" name="n"><children><node template="fan)" + std::to_string(i + 1) +
                  R"(.xml" name="a"/><node template="fan)" + std::to_string(i + 1) +
                  R"(.xml" name="b"/></children></node>)");
    write("fan" + std::to_string(kLevels) + ".xml", R"(<node type="node"/>)");
    std::size_t reported = 0;
    auto previous = LoaderProblems::setHandler([&](const LoaderProblems::Problem& problem) {
        reported += problem.message.find("exceed") != std::string::npos;
    });
    IntrusivePtr<Node> node = xmlLoader::load_node("fan0.xml");
    // The handler refers to a local variable, so the previous one goes back before an assertion
    // can leave the test.
    LoaderProblems::setHandler(std::move(previous));
    ASSERT_TRUE(node);
    EXPECT_LE(count(node.get()), LoadChain::kMaxLoads + 1);
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(reported, 1u) << "a content checker hears of it too";
}

TEST_F(LoadChainTest, TheNodesOneLoadBuildsAreBounded) {
    std::string many = R"(<node type="node"><children>)";
    for (int i = 0; i < 1000; ++i) many += R"(<node type="node"/>)";
    write("many.xml", many + "</children></node>");
    std::string uses = R"(<node type="node"><children>)";
    // One use of many.xml brings a root and 1000 children. The 20 extra uses put the total more
    // than 19000 nodes over the limit, even after the division rounds down.
    int templates = LoadChain::kMaxNodes / 1000 + 20;
    for (int i = 0; i < templates; ++i) uses += R"(<node template="many.xml"/>)";
    write("uses.xml", uses + "</children></node>");
    IntrusivePtr<Node> node = xmlLoader::load_node("uses.xml");
    ASSERT_TRUE(node);
    EXPECT_LE(count(node.get()), LoadChain::kMaxNodes);
    // The lower bound shows that building goes on until the limit is nearly reached, instead of
    // giving up early.
    EXPECT_GE(count(node.get()), LoadChain::kMaxNodes - 1000);
    EXPECT_EQ(refusals(), 1);
}
