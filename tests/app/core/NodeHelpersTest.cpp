/*
 * Exercises the helpers that find nodes, test points, apply stretch rules and build route actions,
 * on a small real scene tree. The fixture builds that tree afresh for each test. Several tests
 * also start a scene or set a view on the shared Director, which TearDown resets so that nothing
 * leaks into later tests. Expected numbers are chosen to be checked by hand, and time advances
 * just through the explicit mainLoop calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "app/core/conversions.h"
#include "app/core/node_helpers.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"

using engine::Node;
using engine::Vec2;

namespace {

// Gives the director a fixed frame size without opening a window.
struct FixedView : engine::View {
    explicit FixedView(engine::Size size) : size(size) {}
    engine::Size frameSize() const override { return size; }
    engine::Size size;
};

// A node that is also a StrechHolder; it records the rule it is given so a test can tell that
// strechNode handed the rule over instead of scaling.
struct RememberingNode : Node, StrechHolder {
    void setStretch(const Strech& rule) override { remembered = rule; }
    Strech remembered;
};

// scene
//   layer (tag 1)
//     button (tag 2)
//     title  (tag 3)
//   "" (tag 4)
class NodeHelpersTest : public testing::Test {
protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        layer_ = Node::create();
        button_ = Node::create();
        title_ = Node::create();
        unnamed_ = Node::create();
        scene_->addChild(layer_, 0, 1, "layer");
        layer_->addChild(button_, 0, 2, "button");
        layer_->addChild(title_, 0, 3, "title");
        // Added without a name, so it can be reached by tag but not by a named path step.
        scene_->addChild(unnamed_, 0, 4);
    }
    void TearDown() override { engine::Director::instance().reset(); }

    // Holds the tree; the raw pointers below are valid only while this scene keeps its children.
    IntrusivePtr<engine::Scene> scene_;
    Node* layer_ = nullptr;
    Node* button_ = nullptr;
    Node* title_ = nullptr;
    Node* unnamed_ = nullptr;
};

}  // namespace

// An empty path and "." stay at the start node, and a trailing slash changes nothing. A leading
// slash starts at the scene that contains the node. The first step that cannot be taken ends the
// search with null, so "missing/.." does not come back to the scene, nor does climbing above it
// give a node.
TEST_F(NodeHelpersTest, PathsFollowNamesParentsAndTheScene) {
    struct Case {
        Node* from;
        const char* path;
        Node* expected;
    };
    Node* scene = scene_.get();
    const Case cases[] = {
        {scene, "layer/button", button_},
        {scene, "layer/button/", button_},
        {button_, "../title", title_},
        {button_, "./../title", title_},
        {button_, "..", layer_},
        {button_, "../..", scene},
        {button_, "../../..", nullptr},
        {button_, "", button_},
        {button_, ".", button_},
        {button_, "/", scene},
        {title_, "/layer/button", button_},
        {scene, "layer/missing/button", nullptr},
        {scene, "missing/..", nullptr},
        {nullptr, "layer", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(getNodeByPath(c.from, c.path), c.expected) << c.path;
}

TEST_F(NodeHelpersTest, AbsolutePathsOutsideASceneStartAtTheRunningScene) {
    IntrusivePtr<Node> loose = Node::create();
    EXPECT_EQ(getNodeByPath(loose.get(), "/layer"), nullptr) << "no scene runs yet";
    engine::Director::instance().runWithScene(scene_.get());
    // One pass of the loop runs before the lookup, so that the scene is the running one by then.
    engine::Director::instance().mainLoop(1.f / 60);
    EXPECT_EQ(getNodeByPath(loose.get(), "/layer/title"), title_);
}

// Each tag is looked for among the direct children of the node reached so far. A gap such as the 9
// in {1, 9, 3} gives null even though tag 3 exists further up the path, and an empty list returns
// the start node.
TEST_F(NodeHelpersTest, TagPathsDescendOneTagPerStep) {
    EXPECT_EQ(getNodeByTagsPath(scene_.get(), {1, 3}), title_);
    EXPECT_EQ(getNodeByTagsPath(scene_.get(), {}), scene_.get());
    EXPECT_EQ(getNodeByTagsPath(scene_.get(), {4}), unnamed_);
    EXPECT_EQ(getNodeByTagsPath(scene_.get(), {1, 9, 3}), nullptr);
    EXPECT_EQ(getNodeByTagsPath(nullptr, {1}), nullptr);
}

// The scene itself contributes just the leading slash, and each node below it adds its name and a
// slash.
TEST_F(NodeHelpersTest, FullPathsNameEveryAncestorRootFirst) {
    EXPECT_EQ(getNodeFullPath(button_), "/layer/button/");
    EXPECT_EQ(getNodeFullPath(scene_.get()), "/");
    EXPECT_EQ(getNodeFullPath(nullptr), "");
}

// Size 100 by 40, centred on (50, 20), covers 0 to 100 by 0 to 40 in the scene, as the layer sits
// at the origin.
TEST_F(NodeHelpersTest, PointsAreInsideOnlyStrictlyWithinVisibleNodes) {
    button_->setContentSize({100, 40});
    button_->setPosition(50, 20);
    button_->setAnchorPoint({0.5f, 0.5f});
    EXPECT_TRUE(checkPointInNode(button_, {50, 20}));
    EXPECT_TRUE(checkPointInNode(button_, {0.5f, 0.5f}));
    EXPECT_FALSE(checkPointInNode(button_, {0, 20})) << "the edge is outside";
    EXPECT_FALSE(checkPointInNode(button_, {101, 20}));
    layer_->setVisible(false);
    EXPECT_FALSE(checkPointInNode(button_, {50, 20})) << "an invisible ancestor hides it";
    EXPECT_FALSE(checkPointInNode(nullptr, {0, 0}));
}

// The content is 200 by 200, so a 100 by 50 box gives the ratios 0.5 for x and 0.25 for y. "min"
// uses the smaller for both axes and "max" the larger, while "x" and "y" set one axis and leave
// the other at its start scale. The upper limit is applied before the lower one: with
// "maxu:0.1,miny:0.2", y goes from 0.25 to 0.1 and then up to 0.2. A box with a zero side leaves
// both axes alone.
TEST_F(NodeHelpersTest, StretchRulesScaleTheContentIntoTheBox) {
    struct Case {
        const char* rule;
        Vec2 startScale;
        Vec2 expected;
    };
    const Case cases[] = {
        {"100x50:min", {1, 1}, {0.25f, 0.25f}},
        {"100x50:max", {1, 1}, {0.5f, 0.5f}},
        {"100x50:x", {1, 2}, {0.5f, 2}},
        {"100x50:y", {3, 1}, {3, 0.25f}},
        {"100x50:xy", {1, 1}, {0.5f, 0.25f}},
        {"100x50:none", {2, 3}, {2, 3}},
        {"100x50:x[maxx:0.4]", {1, 1}, {0.4f, 1}},
        {"100x50:xy[min:0.3]", {1, 1}, {0.5f, 0.3f}},
        {"100x50:xy[max:0.3]", {1, 1}, {0.3f, 0.25f}},
        {"100x50:xy[maxu:0.1,miny:0.2]", {1, 1}, {0.5f, 0.2f}},
        {"100x50:xy", {-1, 1}, {0.5f, -0.25f}},
        {"0x50:xy", {1, 1}, {1, 1}},
        {"100x0:xy", {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        IntrusivePtr<Node> node = Node::create();
        node->setContentSize({200, 200});
        node->setScale(c.startScale.x, c.startScale.y);
        strechNode(node.get(), strToStrech(c.rule));
        EXPECT_FLOAT_EQ(node->getScaleX(), c.expected.x) << c.rule;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.expected.y) << c.rule;
    }
}

TEST_F(NodeHelpersTest, StretchingSkipsEmptyNodesAndIsRememberedByHolders) {
    IntrusivePtr<Node> empty = Node::create();
    // One zero side is enough for the node to be skipped, since no ratio can be formed from it.
    empty->setContentSize({0, 10});
    strechNode(empty.get(), strToStrech("100x50:xy"));
    EXPECT_FLOAT_EQ(empty->getScaleX(), 1);
    strechNode(nullptr, strToStrech("100x50:xy"));

    auto label = make_intrusive<RememberingNode>();
    label->setContentSize({50, 50});
    Strech rule = strToStrech("100x50:min");
    // A min rule would scale this 50 by 50 node to 1 on the short side, so the remembered rule,
    // not the scale, is what shows the hand-over.
    strechNode(label.get(), rule);
    EXPECT_EQ(label->remembered, rule);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1);
}

TEST_F(NodeHelpersTest, ScreenPrefixesReadTheDesignResolution) {
    auto& director = engine::Director::instance();
    director.setView(make_intrusive<FixedView>(engine::Size{1280, 720}).get());
    // Differs from the 1280 by 720 frame on purpose: the results show that prefixes use this size
    // and not the view's.
    director.setDesignResolutionSize(1136, 639);
    struct Case {
        const char* text;
        Vec2 expected;
    };
    // Each prefix picks a base point and the numbers are added to it. "halfbottom:1x2" is (568 +
    // 1, 0 + 2) and "lefthalf:1x2" is (0 + 1, 319.5 + 2). Chained prefixes add up, so "right:top:"
    // equals "righttop:".
    const Case cases[] = {
        {"frame:1x1", {1136, 639}},
        {"frame:0.5x0.5", {568, 319.5f}},
        {"right:-10x5", {1126, 5}},
        {"top:10x-5", {10, 634}},
        {"righttop:-50x-50add:0x10", {1086, 599}},
        {"halfbottom:1x2", {569, 2}},
        {"halftop:1x-2", {569, 637}},
        {"lefthalf:1x2", {1, 321.5f}},
        {"righthalf:-1x2", {1135, 321.5f}},
        {"right:top:-1x-1", {1135, 638}},
    };
    for (const Case& c : cases) EXPECT_EQ(strToPoint(c.text), c.expected) << c.text;
}

TEST_F(NodeHelpersTest, RouteActionsMoveThroughEveryPointAtTheSpeed) {
    auto& director = engine::Director::instance();
    director.runWithScene(scene_.get());
    director.mainLoop(0);
    button_->setPosition(0, 0);
    // Four points make three moves of 50, 0 and 60 units; the repeated point must give a move of
    // zero length and not a division by zero.
    const std::vector<Vec2> route{{0, 0}, {30, 40}, {30, 40}, {30, 100}};
    engine::Sequence* action = createRouteAction(route, 10);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->size(), 3u);
    EXPECT_FLOAT_EQ(action->getDuration(), 11) << "50 + 0 + 60 units at 10 per second";
    button_->runAction(action);

    director.mainLoop(0);  // the first step counts no time
    director.mainLoop(2.5f);
    // 2.5 of the first move's 5 seconds have passed, which is halfway to (30, 40).
    EXPECT_TRUE(button_->getPosition().fuzzyEquals({15, 20}, 1e-3f));
    director.mainLoop(5.5f);
    // At 8 seconds the first move is done, the zero move is passed over, and 3 seconds at speed 10
    // lead from y 40 to y 70.
    EXPECT_TRUE(button_->getPosition().fuzzyEquals({30, 70}, 1e-3f));
    // Overshoots the 11 seconds: the node must stop exactly at the last point and the finished
    // action be dropped.
    director.mainLoop(10);
    EXPECT_TRUE(button_->getPosition().fuzzyEquals({30, 100}, 1e-3f));
    EXPECT_EQ(button_->getNumberOfRunningActions(), 0u);
}

// A zero, negative or NaN speed has no duration, so the result is null. A route of one point is
// valid and gives an empty sequence, so callers can tell "nothing to do" from "bad speed".
TEST_F(NodeHelpersTest, RouteActionsNeedAPositiveSpeed) {
    const std::vector<Vec2> route{{0, 0}, {10, 0}};
    EXPECT_EQ(createRouteAction(route, 0), nullptr);
    EXPECT_EQ(createRouteAction(route, -5), nullptr);
    EXPECT_EQ(createRouteAction(route, std::nanf("")), nullptr);
    engine::Sequence* still = createRouteAction({{4, 4}}, 10);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->size(), 0u);
    EXPECT_FLOAT_EQ(still->getDuration(), 0);
}
