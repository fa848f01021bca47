/*
 * Exercises extended nodes loaded from small descriptions: their actions, event lists, components,
 * parameters and load notifications, and the Text label. Most tests write XML through the fixture,
 * load it and inspect the node. CountingComponent and GrowingEvent are counters that show whether
 * and how often the framework called them. Several tests load a second file into an existing node,
 * or run a list again, to see what is kept from the first time.
 */
#include <gmock/gmock.h>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/MoveBy.h"
#include "framework/core/Factory.h"
#include "framework/core/NodeComponent.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/NodeExt_.h"
#include "framework/nodes/Text.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// Stands for a component booked by a user of the framework: load keeps the attribute it read and
// onAdded counts its calls, so a test can tell both steps happened.
class CountingComponent : public NodeComponent {
public:
    void load(const pugi::xml_node& element) override { value = element.attribute("value").as_int(); }
    void onAdded() override { ++added; }
    int value = 0;
    int added = 0;
};

// Counts its runs and, while `grow` is set, adds a counter to `list` as it runs.
class GrowingEvent : public EventBase {
public:
    void execute(NodeExt*) override {
        ++runs;
        if (grow) grow->push_back(make_intrusive<GrowingEvent>());
        // Cleared after the first run, so the list grows by one event only. The added event has no
        // list of its own to grow.
        grow = nullptr;
    }
    std::string getParam(const std::string&) const override { return ""; }
    int runs = 0;
    EventsList* grow = nullptr;
};

class NodeExtTest : public FrameworkTest {
protected:
    // Writes the text to node.xml, replacing what an earlier call in the same test wrote, and
    // returns null when the result is not a NodeExt_.
    IntrusivePtr<NodeExt_> load(std::string_view xml) {
        write("node.xml", xml);
        return xmlLoader::load_node<NodeExt_>("node.xml");
    }
};

TEST_F(NodeExtTest, LaterActionOfANameWinsAndEventListsAccumulateInLoadOrder) {
    // Adds to the list "go" from a second file, so the test can see that a later load extends a
    // list instead of replacing it.
    write(
        "more.xml",
        R"(<node><events><list name="go"><setproperty property="name" value="third"/></list></events></node>)");
    auto node = load(R"(<node type="nodeext">
        <actions><a name="move" value="MoveBy[1,10,0]"/></actions>
        <actions><a name="move" value="MoveBy[1,20,0]"/><a name="bad" value="Nonsense[]"/></actions>
        <events><list name="go"><setproperty property="tag" value="7"/></list></events>
        <events><list name="##which##"><setproperty property="x" value="5"/></list></events>
    </node>)");
    ASSERT_TRUE(node);
    // Set only after the first load, so that load met the macro without a value. The load below
    // runs with it set and still must not rename the list.
    xmlLoader::macros::set("which", "go");
    node->load("", "more.xml");

    auto* move = dynamic_cast<engine::MoveBy*>(node->getAction("move").get());
    ASSERT_NE(move, nullptr);
    // 10 came from the first block and 20 from the second, so 20 means the later one won.
    EXPECT_FLOAT_EQ(move->getDelta().x, 20);
    EXPECT_EQ(node->getAction("bad"), nullptr);
    EXPECT_EQ(node->getAction("missing"), nullptr);

    // The macro of the second list's name was unknown when it loaded, so it is its own list.
    EXPECT_TRUE(node->runEvent("go"));
    EXPECT_EQ(node->getTag(), 7);
    EXPECT_EQ(node->getName(), "third");
    // Still 0, so the setproperty for x did not end up in "go"; it runs below under the macro's
    // bare name.
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_TRUE(node->runEvent("which"));
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_FALSE(node->runEvent("nothing"));
}

TEST_F(NodeExtTest, EachGetActionIsACopyOfItsOwnSoRunsDoNotShareAnInstance) {
    auto node =
        load(R"(<node type="nodeext"><actions><a name="move" value="MoveBy[1,10,0]"/></actions></node>)");
    ASSERT_TRUE(node);
    IntrusivePtr<engine::Action> first = node->getAction("move");
    IntrusivePtr<engine::Action> second = node->getAction("move");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    node->runAction(first.get());
    EXPECT_EQ(first->getTarget(), node.get());
    EXPECT_EQ(second->getTarget(), nullptr) << "running one copy leaves the next untouched";
    // A copy taken after the run has no target either, so the stored action was not the one that
    // ran.
    EXPECT_EQ(node->getAction("move")->getTarget(), nullptr);
}

TEST_F(NodeExtTest, LoadJoinsDirectoryAndFile) {
    // Both files are called a.xml and differ in the name they set, so the name tells which
    // directory was read. The cases cover a directory with and without its slash, and an empty
    // one.
    write("dir/a.xml", R"(<node name="loaded"/>)");
    write("a.xml", R"(<node name="root"/>)");
    struct Case {
        const char* directory;
        const char* expected;
    } cases[] = {{"dir", "loaded"}, {"dir/", "loaded"}, {"", "root"}};
    for (const Case& c : cases) {
        // A fresh node for each case, so a name left by the previous load cannot satisfy the
        // check.
        IntrusivePtr<NodeExt_> node(NodeExt_::create());
        node->load(c.directory, "a.xml");
        EXPECT_EQ(node->getName(), c.expected) << "directory [" << c.directory << "]";
    }
}

TEST_F(NodeExtTest, ComponentsAndParamsAreReadAndUnknownComponentsSkipped) {
    Factory::shared().book<CountingComponent>("counting");
    auto node = load(R"(<node type="nodeext">
        <components><counting value="3"/><nosuchthing/><node/></components>
        <paramcollection><speed>10</speed><p name="hp" value="5"/></paramcollection>
    </node>)");
    ASSERT_TRUE(node);
    // Of the three elements only "counting" yields a component: "nosuchthing" is not booked, and
    // "node" is booked but builds a Node, which is no component.
    ASSERT_EQ(node->getComponents().size(), 1u);
    auto* component = dynamic_cast<CountingComponent*>(node->getComponents()[0].get());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->value, 3);
    EXPECT_EQ(component->added, 1);
    EXPECT_EQ(component->getOwner(), node.get());
    // A parameter can be written in two ways: the element's name with its text, or a name and a
    // value attribute.
    EXPECT_EQ(node->getParamCollection().get("speed"), "10");
    EXPECT_EQ(node->getParamCollection().get("hp"), "5");
    // The test holds no reference of its own, so the component must not be touched after this
    // call.
    node->removeComponent(component);
    EXPECT_TRUE(node->getComponents().empty());
}

TEST_F(NodeExtTest, AMissingFileStillSendsTheLoadedNotificationToExtendedChildren) {
    struct Child : NodeExt_ {
        void onLoaded() override { ++loaded; }
        int loaded = 0;
    };
    IntrusivePtr<NodeExt_> node(NodeExt_::create());
    auto child = make_intrusive<Child>();
    node->addChild(child.get());
    // No file is found, yet the child that was added by hand hears of the load exactly once.
    node->load("missing.xml");
    EXPECT_EQ(child->loaded, 1);
}

// A list that runs itself stops at the nesting limit with one log line.
TEST_F(NodeExtTest, SelfRunningEventListStopsWithOneLogLine) {
    // List "a" runs itself and "b", and "b" runs "a" again, so the runs branch as well as nest. A
    // depth limit alone would still leave a number of runs that grows exponentially with it.
    auto node = load(R"(<node type="nodeext" name="looper">
        <events><list name="a"><runevent event="a"/><runevent event="b"/></list>
                <list name="b"><runevent event="a"/></list></events>
    </node>)");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->runEvent("a"));
    EXPECT_EQ(logged("event lists nest deeper"), 1);
    // The list exists, so the answer is still true, but the second run adds no further log line.
    EXPECT_TRUE(node->runEvent("a"));
    EXPECT_EQ(logged("event lists nest deeper"), 1);
}

// Runs share the list's events rather than copying them; a list that grows while it runs goes on
// over the events it started with.
TEST(EventsList, AListThatGrowsWhileRunningRunsWhatItStartedWith) {
    EventsList list;
    auto first = make_intrusive<GrowingEvent>();
    first->grow = &list;
    list.push_back(first);
    // Taken before the run. The event's grow pointer leads to the original list, so only that one
    // gets the new event.
    EventsList copy = list;
    list.execute(nullptr);
    EXPECT_EQ(first->runs, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(copy.size(), 1u) << "a copy keeps its own events";
    auto* added = static_cast<GrowingEvent*>(list.events()[1].get());
    EXPECT_EQ(added->runs, 0) << "added during the run: not part of it";
    list.execute(nullptr);
    EXPECT_EQ(first->runs, 2);
    EXPECT_EQ(added->runs, 1);
    EXPECT_TRUE(EventsList().empty());
    // An empty list must do nothing, even without a node.
    EventsList().execute(nullptr);
}

TEST_F(NodeExtTest, TextKeepsItsFirstStringAsSourceAndShowsTheLast) {
    IntrusivePtr<Text> text(Text::create());
    text->setString("first");
    text->setString("second");
    EXPECT_EQ(text->getSourceString(), "first");
    EXPECT_EQ(text->getString(), "second");

    // From a description, the source string is the text as written and the shown string is the
    // text with its macros replaced.
    write("label.xml", R"(<node type="label" text="##greeting## there"/>)");
    xmlLoader::macros::set("greeting", "hello");
    auto loaded = xmlLoader::load_node<Text>("label.xml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getSourceString(), "##greeting## there");
    EXPECT_EQ(loaded->getString(), "hello there");
}

TEST_F(NodeExtTest, TextWrapWidthFollowsTheScaleAndAZeroScaleKeepsIt) {
    write("label.xml",
          R"(<node type="label" textwidth="200" scale="2" fontsize="30" text="words to wrap"/>)");
    auto text = xmlLoader::load_node<Text>("label.xml");
    ASSERT_TRUE(text);
    // The wrap width is divided by the scale, 200 / 2 = 100, so the text covers 200 units once
    // scaled. The font size is not divided.
    EXPECT_FLOAT_EQ(text->getDimensions().width, 100);
    EXPECT_EQ(text->getFontSize(), 30u);

    // Dividing by this scale would give an infinite width, so the written 200 is kept as it is.
    write("zero.xml", R"(<node type="label" textwidth="200" scale="0" text="words"/>)");
    auto zero = xmlLoader::load_node<Text>("zero.xml");
    ASSERT_TRUE(zero);
    EXPECT_FLOAT_EQ(zero->getDimensions().width, 200);
    EXPECT_TRUE(std::isfinite(zero->getContentSize().width));
    // With a zero scale a new width is not taken over either.
    zero->setWidth(300);
    EXPECT_FLOAT_EQ(zero->getDimensions().width, 200);
}

}  // namespace
