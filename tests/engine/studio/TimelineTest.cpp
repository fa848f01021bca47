/*
 * Checks that a timeline plays frame ranges, sets node properties from its tracks and reports
 * events and last frames in order, and that key eases parse and compute. The fixture parses a
 * small file, puts its nodes in a running scene and runs the timeline as an action on the root, so
 * time reaches it through the director's main loop. Callbacks write to a journal string, which the
 * tests compare to see what happened and in what order. After a play call the first loop pass
 * shows the starting frame without counting time, so at normal speed frame n is reached from 0
 * after n + 1 passes of kFrame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/studio/KeyEase.h"
#include "engine/studio/StudioFile.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/Timeline.h"

using namespace engine;

namespace {

// Frames 0..20 at 60 fps: "intro" is 0..10 and "loop" 10..20. Node a moves over 0..10 and hides at
// 5; b/c fades in over 10..20 with an ease-in; events at 3, 10 (on b/c) and 15 (on b).
constexpr const char* kFile = R"(<studio version="1" fps="60">
  <node name="root">
    <node name="a"/>
    <node name="b"><node name="c" opacity="200"/></node>
  </node>
  <timeline duration="20">
    <animation name="intro" from="0" to="10"/>
    <animation name="loop" from="10" to="20"/>
    <track node="a" prop="pos"><key f="0" v="0,0"/><key f="10" v="100,50"/></track>
    <track node="a" prop="visible"><key f="0" v="true"/><key f="5" v="false"/></track>
    <track node="b/c" prop="opacity"><key f="10" v="0" ease="in"/><key f="20" v="255"/></track>
    <event f="15" name="e15" node="b"/>
    <event f="3" name="e3"/>
    <event f="10" name="mid" node="b/c"/>
  </timeline>
</studio>)";

// 1/60 has no exact float value, so the whole-frame expectations below also require that added
// steps do not fall just short of a frame.
constexpr float kFrame = 1.f / 60;

// Members are public because the case lambdas in one test reach them through a TimelineTest
// reference, which protected access from the derived test class would not allow.
class TimelineTest : public testing::Test {
public:
    // Also called by hand to start a case afresh, hence the clearing of journal and logs. TearDown
    // has to run before such a call, or previousSink would end up holding this fixture's own sink.
    void SetUp() override {
        Director::instance().reset();
        journal.clear();
        logs.clear();
        previousSink =
            Log::setSink([this](std::string_view, std::string_view line) { logs.emplace_back(line); });
        file = StudioFile::parse(kFile, "timeline.csb");
        ASSERT_TRUE(file);
        scene = Scene::create();
        root = file->createNode();
        scene->addChild(root.get());
        Director::instance().runWithScene(scene.get());
        Director::instance().mainLoop(0);  // the scene enters
        timeline = file->createTimeline();
        root->runAction(timeline.get());
        // a and c are plain pointers into the tree and do not keep their nodes alive.
        a = root->getChildByName("a");
        c = StudioLoader::findNode(root.get(), "b/c");
        // An entry reads name@frame:node, with - when the event has no node. It is written before
        // onEvent runs, so text added by a test follows its event.
        timeline->setFrameEventCallback([this](const FrameEvent& e) {
            journal += std::string(e.name) + "@" + std::to_string(e.frame) + ":" +
                       (e.node ? e.node->getName() : "-") + " ";
            if (onEvent) onEvent(e);
        });
        // The frame is read before onLast runs, since a test's onLast may drop the timeline.
        timeline->setLastFrameCallback([this] {
            journal += "last@" + std::to_string(timeline->getCurrentFrame()) + " ";
            if (onLast) onLast();
        });
    }
    // The hooks are cleared first, so a test's code cannot run while the objects are released.
    void TearDown() override {
        onEvent = nullptr;
        onLast = nullptr;
        timeline.reset();
        root.reset();
        scene.reset();
        Director::instance().reset();
        Log::setSink(previousSink);
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) Director::instance().mainLoop(dt);
    }

    Log::Sink previousSink;
    std::vector<std::string> logs;
    RefPtr<StudioFile> file;
    RefPtr<Scene> scene;
    RefPtr<Node> root;
    RefPtr<Timeline> timeline;
    Node* a = nullptr;
    Node* c = nullptr;
    std::string journal;
    std::function<void(const FrameEvent&)> onEvent;
    std::function<void()> onLast;
};

}  // namespace

TEST_F(TimelineTest, PlaysOnceFromFrameZeroWithEventsAndTheLastFrameInOrder) {
    timeline->playFromFrame(0, false);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(journal, "") << "nothing happens inside the play call";
    frames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 0) << "the first step shows the first frame and counts no time";
    EXPECT_EQ(a->getPosition(), (Vec2{0, 0}));
    // The track begins at frame 10 with 0, and that value already replaces the opacity 200 given
    // in the file.
    EXPECT_EQ(c->getOpacity(), 0) << "a track holds its first key before it";

    struct Expect {
        int frame;
        Vec2 position;
        bool visible;
        int opacity;
    };
    // Position is linear, so frame 4 of 10 gives 40,20, while visible flips on its key at frame 5.
    // Opacity at frame 15 is halfway with ease in: 0.5 squared is 0.25, and 0.25 of 255 is 63.75,
    // rounded to 64.
    const Expect expected[] = {
        {4, {40, 20}, true, 0},     {5, {50, 25}, false, 0},     {10, {100, 50}, false, 0},
        {15, {100, 50}, false, 64}, {20, {100, 50}, false, 255},
    };
    int at = 0;
    for (const Expect& e : expected) {
        // Rows hold absolute frames but frames() takes a count, so the distance from the previous
        // row is played.
        frames(e.frame - at);
        at = e.frame;
        SCOPED_TRACE(e.frame);
        EXPECT_EQ(timeline->getCurrentFrame(), e.frame);
        EXPECT_TRUE(a->getPosition().fuzzyEquals(e.position, 1e-4f));
        EXPECT_EQ(a->isVisible(), e.visible);
        EXPECT_EQ(c->getOpacity(), e.opacity);
    }
    // Events come out by frame although the file lists 15, 3, 10. e3 names no node and gets the
    // root.
    EXPECT_EQ(journal, "e3@3:root mid@10:c e15@15:b last@20 ");
    EXPECT_FALSE(timeline->isPlaying());
    frames(30);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    EXPECT_EQ(journal, "e3@3:root mid@10:c e15@15:b last@20 ") << "a finished play stays on its last frame";
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u) << "the timeline stays on its node for the next play";
}

TEST_F(TimelineTest, NamedAnimationsPlayTheirRangeOnceOrLooped) {
    EXPECT_FALSE(timeline->play("missing", false));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_TRUE(timeline->hasAnimation("loop"));

    ASSERT_TRUE(timeline->play("intro", false));
    // One pass shows frame 0, ten more reach frame 10, and the twelfth finds the play over.
    frames(12);
    EXPECT_EQ(journal, "e3@3:root mid@10:c last@10 ") << "the range ends at its own last frame";
    EXPECT_EQ(timeline->getCurrentFrame(), 10);

    journal.clear();
    // Frame 10 belongs to both ranges, so mid fires at the end of intro and again at the start of
    // loop.
    ASSERT_TRUE(timeline->play("loop", true));
    frames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    // A pass is 11 frames: 10..20, then 10 again one frame time after 20.
    frames(10);
    EXPECT_EQ(journal, "mid@10:c e15@15:b last@20 ");
    frames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_EQ(c->getOpacity(), 0) << "the wrap shows the first frame again";
    // Ten passes reach 20, one wraps to 10 and ten reach 20 again, which completes the third run
    // of the range.
    frames(21);
    EXPECT_EQ(journal, "mid@10:c e15@15:b last@20 mid@10:c e15@15:b last@20 mid@10:c e15@15:b last@20 ");
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelineTest, ALargeStepPassesEveryFrameInOrderWithItsPropertiesSet) {
    // Records the opacity seen inside the event, which shows that a frame's properties are set
    // before its events fire: 64 at frame 15, though the step goes on to 20, where it is 255.
    onEvent = [this](const FrameEvent& e) { journal += "(" + std::to_string(c->getOpacity()) + ") "; };
    timeline->playFromFrame(0, false);
    frames(1);
    // This is 30 frames of time for a range of 20: a single play stops at frame 20 and does not
    // run past it.
    frames(1, 30 * kFrame);
    EXPECT_EQ(journal, "e3@3:root (0) mid@10:c (0) e15@15:b (64) last@20 ");
    EXPECT_EQ(timeline->getCurrentFrame(), 20);

    journal.clear();
    timeline->play("loop", true);
    frames(1);  // frame 10: "mid"
    // From 10, 11 frames lead back to 10 and 22 do so twice, which leaves 3 of the 25 and ends on
    // frame 13.
    frames(1, 25 * kFrame);
    EXPECT_EQ(journal, "mid@10:c (0) e15@15:b (64) last@20 mid@10:c (0) e15@15:b (64) last@20 mid@10:c (0) ");
    EXPECT_EQ(timeline->getCurrentFrame(), 13);
}

TEST_F(TimelineTest, FrameRateAndSpeedSetHowFastFramesPass) {
    struct Case {
        const char* what;
        float speed;
        float dt;
        int steps;
        int frame;
    };
    // The current frame is the whole part of the time played: nine half frames are 4.5, shown as
    // 4. Four steps at double speed give 8, and five steps of two frames give 10.
    const Case cases[] = {
        {"one frame per frame time", 1, kFrame, 7, 7},  {"double speed", 2, kFrame, 4, 8},
        {"half a frame per step", 1, kFrame / 2, 9, 4}, {"speed 0 holds", 0, kFrame, 5, 0},
        {"30 Hz steps", 1, 2 * kFrame, 5, 10},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        timeline->setSpeed(t.speed);
        // The play call keeps the speed set before it, so each row sets its own. The single pass
        // that follows shows frame 0 and is not among the row's steps.
        timeline->playFromFrame(0, false);
        frames(1);
        frames(t.steps, t.dt);
        EXPECT_EQ(timeline->getCurrentFrame(), t.frame);
    }
}

TEST_F(TimelineTest, PauseKeepsTheFrameAndResumeCarriesOnWithWhatWasPending) {
    timeline->playFromFrame(0, false);
    frames(3);
    timeline->pause();
    EXPECT_FALSE(timeline->isPlaying());
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 2);
    timeline->resume();
    // Unlike a new play, a resumed one counts time from its first pass, so this moves from 2 to 3.
    frames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 3);
    EXPECT_EQ(journal, "e3@3:root ");

    // Pausing from an event stops the rest of that step; the frame's remaining work waits.
    journal.clear();
    onEvent = [this](const FrameEvent& e) {
        if (e.name == "mid") timeline->pause();
    };
    // Enough time to run past frame 20, yet the pause made in mid holds the timeline on frame 10,
    // with e15 and the last frame still to come.
    frames(1, 20 * kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_EQ(journal, "mid@10:c ");
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    onEvent = nullptr;
    // mid has already fired for frame 10 and must not fire again, so the journal gains just e15
    // and the last frame.
    timeline->resume();
    frames(10);
    EXPECT_EQ(journal, "mid@10:c e15@15:b last@20 ");

    // A play that has ended does not resume.
    timeline->resume();
    EXPECT_FALSE(timeline->isPlaying());
}

// The last-frame callback runs while the timeline is still inside a step, so that step has to
// survive losing its node, its references or its scene, or being told to play again.
TEST_F(TimelineTest, CallbacksMayRemoveTheNodePopTheSceneOrPlayAgain) {
    struct Case {
        const char* what;
        std::function<void(TimelineTest&)> onLast;
        const char* journal;
        bool running;
    };
    const Case cases[] = {
        {"remove the node", [](TimelineTest& t) { t.root->removeFromParent(); }, "last@10 ", false},
        {"drop every reference to it",
         [](TimelineTest& t) {
             t.root->removeFromParent();
             t.root.reset();
             t.timeline.reset();
         },
         "last@10 ", false},
        {"pop the scene", [](TimelineTest&) { Director::instance().popScene(); }, "last@10 ", false},
        {"play again", [](TimelineTest& t) { t.timeline->play("intro", false); }, "last@10 last@10 last@10 ",
         true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // gtest has already run SetUp, so the old state is torn down before a new one is built.
        // onLast is set afterwards because TearDown clears it.
        TearDown();
        SetUp();
        onLast = [this, &t] { t.onLast(*this); };
        timeline->play("intro", false);
        timeline->setFrameEventCallback(nullptr);
        frames(1);
        frames(1, 10 * kFrame);
        // A replay takes 11 passes, one for frame 0 and ten to reach 10, so 25 passes hold two
        // whole replays and 3 passes of another. That gives last@10 three times in all and leaves
        // the timeline playing.
        frames(25);
        EXPECT_EQ(journal, t.journal);
        // One case drops the timeline itself, which leaves nothing to ask.
        if (timeline) {
            EXPECT_EQ(timeline->isPlaying(), t.running);
        }
    }
}

TEST_F(TimelineTest, OnlyRunsOnARunningNode) {
    timeline->playFromFrame(0, false);
    frames(2);
    // Called directly to stop the node while it stays in the scene. The timeline holds frame 1
    // until onEnter, then goes on without a new play call.
    root->onExit();
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 1);
    root->onEnter();
    frames(2);
    EXPECT_EQ(timeline->getCurrentFrame(), 3);

    // Stopped: nothing is animated any more, and a clone starts afresh on another tree.
    root->stopAction(timeline.get());
    EXPECT_EQ(timeline->getTarget(), nullptr);
    RefPtr<Node> other = file->createNode();
    scene->addChild(other.get());
    // The original was stopped partway at frame 3, yet its clone has no play in progress and needs
    // its own play call. Playing the copy leaves the first tree as it was, with a at 30,15.
    RefPtr<Timeline> copy = timeline->clone();
    EXPECT_FALSE(copy->isPlaying());
    other->runAction(copy.get());
    copy->playFromFrame(10, false);
    frames(1);
    EXPECT_EQ(other->getChildByName("a")->getPosition(), (Vec2{100, 50}));
    EXPECT_TRUE(a->getPosition().fuzzyEquals({30, 15}, 1e-4f));
}

TEST(KeyEaseTest, ParsesTheFileFormsAndEases) {
    struct Case {
        const char* text;
        float t;
        float expected;
    };
    // in is t squared, out is its mirror, and inout joins the two at 0.5. hold stays 0 until t is
    // 1. The cubic form lists four Bezier values weighted at t: 0,0,1,1 at 0.25 gives 3 * 0.75 *
    // 0.0625 + 0.015625 = 0.15625. Inner values may exceed 1.
    const Case cases[] = {
        {"linear", 0.25f, 0.25f},
        {"", 0.25f, 0.25f},
        {"hold", 0.99f, 0},
        {"hold", 1, 1},
        {"in", 0.5f, 0.25f},
        {"out", 0.5f, 0.75f},
        {"inout", 0.25f, 0.125f},
        {"inout", 0.75f, 0.875f},
        {"cubic:0,0.3333,0.6667,1", 0.3f, 0.3f},
        {"cubic:0,0,1,1", 0.25f, 0.15625f},
        {"cubic: 0, 0.5, 1.5, 1", 0.5f, 0.875f},
        {"cubic:0,1,1,1", 0, 0},
        {"cubic:0,1,1,1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.t));
        auto ease = KeyEase::parse(c.text);
        ASSERT_TRUE(ease);
        EXPECT_NEAR(ease->apply(c.t), c.expected, 1e-3f);
    }
    // Covers an unknown name, too few or too many values, letters or nan in place of numbers, and
    // a known name in capitals.
    for (const char* bad :
         {"bounce", "cubic:", "cubic:1,2,3", "cubic:1,2,3,4,5", "cubic:a,b,c,d", "cubic:0,0,1,nan", "IN"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(KeyEase::parse(bad));
    }
}
