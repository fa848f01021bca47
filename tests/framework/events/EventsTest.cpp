/*
 * Runs events described in XML against a live scene and observes their effect on nodes, sounds and
 * message boxes. The tree helper loads an owner with the given event lists and puts it into a
 * running scene; a test then calls runEvent by list name and advances time with frame, which moves
 * actions and delays on. The audio device and the message box are installed globally, so the
 * fixture sets them before each test and takes them back afterwards.
 */
#include <gmock/gmock.h>

#include <memory>

#include "app/core/IntrusivePtr.h"
#include "app/services/AudioEngine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/scene/Scene.h"
#include "framework/core/EventBase.h"
#include "framework/core/loader_services.h"
#include "framework/core/xmlLoader.h"
#include "framework/events/EventPlaySoundRandom.h"
#include "framework/nodes/NodeExt_.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// Counts the starts of effects and leaves the rest to the silent device, so the engine still
// receives a usable effect id.
class CountingDevice : public engine::SilentAudioDevice {
public:
    int startEffect(int id, const std::string& path, bool loop, float volume) override {
        ++effects;
        return engine::SilentAudioDevice::startEffect(id, path, loop, volume);
    }
    int effects = 0;
};

class EventsTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        auto device = std::make_unique<CountingDevice>();
        // The raw pointer is taken before ownership moves to Audio. It stays valid until TearDown
        // installs another device.
        device_ = device.get();
        engine::Audio::install(std::move(device));
        // The handler captures the fixture, so it must be removed before the fixture is destroyed.
        // Each box is stored as its title, a bar and its text.
        setMessageBox([this](const std::string& text, const std::string& title) {
            boxes_.push_back(title + "|" + text);
        });
        // The content is no playable sound. The tests only count starts and need no audio.
        write("beep.wav", "RIFF");
    }
    // Own hooks are taken back before the base fixture closes down. After install(nullptr) the
    // pointer device_ must not be used.
    void TearDown() override {
        setMessageBox({});
        engine::Audio::install(nullptr);
        FrameworkTest::TearDown();
    }
    // A running scene holding a tree: owner "owner" (tag 1) with child "child" (tag 2), whose
    // child is "leaf" (tag 3).
    IntrusivePtr<NodeExt_> tree(std::string_view events) {
        write("owner.xml", std::string(R"(<node type="nodeext" name="owner" tag="1"><children>
            <node type="nodeext" name="child" tag="2"><children><node type="node" name="leaf" tag="3"/></children></node>
            </children>)") + std::string(events) +
                               "</node>");
        IntrusivePtr<NodeExt_> owner = xmlLoader::load_node<NodeExt_>("owner.xml");
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(owner.get());
        engine::Director::instance().runWithScene(scene);
        // A frame without elapsed time lets the director take up the scene before a test runs its
        // first event.
        frame(0);
        return owner;
    }

    CountingDevice* device_ = nullptr;
    std::vector<std::string> boxes_;
};

TEST_F(EventsTest, TargetsByTagsBeforePathAndTagsAppend) {
    auto owner = tree(R"(<events>
        <list name="both"><setproperty targettags="2" target="child/leaf" property="x" value="11"/></list>
        <list name="twice"><setproperty targettags="2" property="y" value="##far##" targettags="3"/></list>
        <list name="path"><setproperty target="child/leaf" property="name" value="renamed"/></list>
        <list name="parent"><setproperty target=".." property="tag" value="9"/></list>
        <list name="broken"><setproperty target="child/none" property="x" value="1"/></list>
    </events>)");
    ASSERT_TRUE(owner);
    engine::Node* child = owner->getChildByName("child");
    engine::Node* leaf = child->getChildByName("leaf");
    xmlLoader::macros::set("far", "99");
    // Attributes of one element are unique in XML, so the second list of tags comes by a second event.
    struct Case {
        const char* list;
        std::function<bool()> holds;
    } cases[] = {
        {"both", [&] { return child->getPositionX() == 11 && leaf->getPositionX() == 0; }},
        {"path", [&] { return leaf->getName() == "renamed"; }},
        {"parent", [&] { return owner->getParent()->getTag() == 9; }},
        {"broken", [&] { return leaf->getPositionX() == 0 && child->getPositionX() == 11; }},
    };
    // The cases share one tree and depend on their order: broken expects the 11 that both has set,
    // and path renames the leaf, after which child/leaf no longer leads to it. The checks hold
    // node pointers, so the renaming does not affect them.
    for (const Case& c : cases) {
        owner->runEvent(c.list);
        EXPECT_TRUE(c.holds()) << c.list;
    }
}

TEST_F(EventsTest, SecondTargetTagsAppend) {
    IntrusivePtr<EventBase> event = EventBase::create("setproperty");
    event->setParam("targettags", "2");
    // The second value is added to the first instead of replacing it, so the event addresses tag 2
    // and tag 3.
    event->setParam("targettags", "3");
    event->setParam("property", "y");
    event->setParam("value", "40");
    auto owner = tree("");
    // The event was made by hand and belongs to no list of the owner, which here only serves as
    // the node from which the tags are searched.
    event->execute(owner.get());
    EXPECT_FLOAT_EQ(owner->getChildByName("child")->getChildByName("leaf")->getPositionY(), 40);
    EXPECT_THAT(event->getTagsToTarget(), testing::ElementsAre(2, 3));
}

TEST_F(EventsTest, UnknownParameterShowsTheAuthorAMessageAndUnknownTypesAddNothing) {
    auto owner = tree(
        R"(<events><list name="l"><runaction action="a" colour="red"/><nosuchevent x="1"/></list></events>)");
    // The box appears during loading, as no event has been run yet.
    EXPECT_THAT(boxes_, testing::ElementsAre("EventBase|unknown param :colour"));
    ASSERT_NE(owner->getEventsList("l"), nullptr);
    // The one event is runaction: an unknown parameter does not discard it, while an unknown event
    // type leaves no entry at all.
    EXPECT_EQ(owner->getEventsList("l")->size(), 1u);
}

TEST_F(EventsTest, ActionEventsRunCopiesOfTheNamedAction) {
    auto owner = tree(R"(<actions><a name="move" value="MoveBy[1,100,0]"/></actions>
        <events>
          <list name="run"><runaction action="move" target="child"/></list>
          <list name="stop"><stopaction action="move" target="child"/></list>
          <list name="state"><action action="move" state="run" target="child"/></list>
          <list name="missing"><runaction action="nothing" target="child"/></list>
          <list name="stopall"><stopallaction target="child"/></list>
        </events>)");
    engine::Node* child = owner->getChildByName("child");
    // An action name that the owner does not have is passed over, and the child stays at 0.
    owner->runEvent("missing");
    frame(0.5f);
    EXPECT_FLOAT_EQ(child->getPositionX(), 0);
    // Two runs are two instances, each moving the child by its whole delta.
    owner->runEvent("run");
    owner->runEvent("state");
    // Both runs get a first step without elapsed time, so the half second after it counts in full.
    frame(0);
    frame(0.5f);
    // Each run moves 100 in one second, so half a second gives 50 from each.
    EXPECT_NEAR(child->getPositionX(), 100, 0.01);
    // The named action has no tag of its own, so stopping by it leaves the runs alone.
    owner->runEvent("stop");
    frame(0.25f);
    // Both runs are still active: a quarter of a second adds 25 from each, 100 + 50 = 150.
    EXPECT_NEAR(child->getPositionX(), 150, 0.01);
    owner->runEvent("stopall");
    frame(0.5f);
    // Had the runs continued, the remaining quarter would have brought the child to 200.
    EXPECT_NEAR(child->getPositionX(), 150, 0.01);
}

TEST_F(EventsTest, PlaySoundWithPredelayPlaysOnceForTwoRunsWithinTheDelay) {
    xmlLoader::macros::set("snd", "beep.wav");
    // The sounds last far longer than the test, so one that disappears from the playing list was
    // stopped and did not simply run out.
    device_->setPlayDuration(100);
    auto owner = tree(R"(<events>
        <list name="delayed"><playsound sound="##snd##" predelay="1" target="ignored"/></list>
        <list name="now"><playsound sound="beep.wav"/></list>
        <list name="looped"><playsound sound="beep.wav" looped="yes" duration="0.5"/></list>
    </events>)");
    // The target attribute has no use here but is accepted without a message.
    EXPECT_TRUE(boxes_.empty());
    owner->runEvent("delayed");
    frame(0.5f);
    owner->runEvent("delayed");
    EXPECT_EQ(device_->effects, 0);
    frame(0.6f);
    // 1.1 seconds have passed since the first run, so its delay of 1 is over. The second run, made
    // at 0.5, would be due at 1.5.
    EXPECT_EQ(device_->effects, 1);
    frame(1.1f);
    // At 2.2 seconds the second run would have sounded long ago if it had been given a delay of
    // its own.
    EXPECT_EQ(device_->effects, 1);
    owner->runEvent("now");
    EXPECT_EQ(device_->effects, 2);
    owner->runEvent("looped");
    std::size_t playing = AudioEngine::shared().playingEffects().size();
    frame(0.6f);
    frame(0);
    // Only the looped sound has ended, after its duration of 0.5. The others are still playing.
    EXPECT_EQ(AudioEngine::shared().playingEffects().size(), playing - 1);
}

TEST_F(EventsTest, PlaySoundRandomPicksFromItsList) {
    srand48(3);
    auto owner = tree(R"(<events><list name="r"><playsound_random sound="ignored.wav">
        <id sound="beep.wav"/><id sound=""/><id sound="beep.wav"/></playsound_random></list>
        <list name="empty"><playsound_random/></list></events>)");
    auto* event = dynamic_cast<EventPlaySoundRandom*>(owner->getEventsList("r")->events()[0].get());
    ASSERT_NE(event, nullptr);
    // The blank entry is dropped, and the sound attribute of the event itself does not join the
    // list.
    EXPECT_EQ(event->sounds().size(), 2u);
    owner->runEvent("r");
    owner->runEvent("empty");
    EXPECT_EQ(event->chosen(), "beep.wav");
    // Both remaining entries are the same file, so the result does not depend on the draw. The
    // event without a list starts nothing.
    EXPECT_EQ(device_->effects, 1);
}

TEST_F(EventsTest, CreateNodeOrdersByHeightAndAddsThePrototypeOnce) {
    write("spark.xml", R"(<node type="node" name="spark" y="20"/>)");
    auto owner = tree(R"(<events>
        <list name="proto"><createnode additionalzorder="1000" target="child" posinfo_offset="5x0">
            <node type="node" name="proto" y="100"/></createnode></list>
        <list name="file"><createnode posinfo_method="nothing" additionalzorder="10"><path file="spark.xml"/></createnode></list>
    </events>)");
    // Moving the owner away from 0 makes it visible which created nodes take their position from
    // it.
    owner->setPosition(30, 0);
    engine::Node* child = owner->getChildByName("child");
    owner->runEvent("proto");
    owner->runEvent("proto");
    engine::Node* proto = child->getChildByName("proto");
    ASSERT_NE(proto, nullptr);
    // The leaf and one proto: an inline description yields a single node that is added once,
    // however often the event runs.
    EXPECT_EQ(child->getChildrenCount(), 2u);
    // The height is subtracted from the additional z-order: 1000 - 100 = 900. The spark below gets
    // 10 - 20 = -10 in the same way, so higher nodes lie further back.
    EXPECT_EQ(proto->getLocalZOrder(), 900);
    // The owner's 30 plus the offset of 5.
    EXPECT_FLOAT_EQ(proto->getPositionX(), 35);

    owner->runEvent("file");
    owner->runEvent("file");
    int sparks = 0;
    for (const auto& node : owner->getChildren()) {
        if (node->getName() != "spark") continue;
        ++sparks;
        EXPECT_EQ(node->getLocalZOrder(), -10);
        // With the method nothing the owner's position is not used, and x keeps its value of 0.
        EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    }
    // Unlike the inline node, a file is loaded anew on each run.
    EXPECT_EQ(sparks, 2);
}

TEST_F(EventsTest, CutsceneFromTheOnlySceneDoesNotEndTheProgram) {
    write("cut.csb", R"(<studio fps="10"><node name="root"/><timeline duration="3"/></studio>)");
    auto owner = tree(R"(<events><list name="cut"><cutscene path="cut.csb"/></list></events>)");
    owner->runEvent("cut");
    // The timeline lasts 3 frames at 10 per second, or 0.3 seconds. Thirty frames of 0.1 go well
    // past its end, where leaving the scene could happen.
    for (int i = 0; i < 30; ++i) frame(1.f / 10);
    EXPECT_FALSE(engine::Director::instance().isEnded());
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
    // The cutscene took the place of the owner's scene. With no other scene to return to it stays,
    // because removing the last one would end the program.
    EXPECT_NE(engine::Director::instance().getRunningScene(), owner->getScene());
}

}  // namespace
