/*
 * Drives the Director one frame at a time without a window and compares exact sequences of events.
 * Scenes write their enter, exit and cleanup calls to a journal, and a recording renderer and view
 * do the same for drawing. The usual pattern is to request a change, run frame() to let it happen,
 * and compare the journal. The test supplies the time step, so nothing depends on the real clock.
 * Director is a single shared instance, which the fixture resets before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MainQueue.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// A scene that reports its lifecycle. It does not own the journal, which must outlive it, and each
// override calls the base class before it writes its line.
class JournalScene : public Scene {
public:
    JournalScene(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
    // The pointer returned is not owned by the caller. The release pool holds the scene until it
    // is drained, so it has to be given to the director before the next frame ends. It is null if
    // init fails.
    static JournalScene* create(std::string name, Journal* journal) {
        auto scene = makeRef<JournalScene>(std::move(name), journal);
        return scene->init() ? autoreleased(std::move(scene)) : nullptr;
    }
    void onEnter() override {
        Scene::onEnter();
        journal_->push_back(name_ + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        journal_->push_back(name_ + ":entered");
    }
    void onExit() override {
        Scene::onExit();
        journal_->push_back(name_ + ":exit");
    }
    void cleanup() override {
        Scene::cleanup();
        journal_->push_back(name_ + ":cleanup");
    }

private:
    std::string name_;
    Journal* journal_;
};

// Records the frame calls it gets.
class RecordingRenderer : public Renderer {
public:
    void beginFrame(Size design, Rect viewport, Size frame) override {
        calls.push_back("begin");
        this->viewport = viewport;
        this->design = design;
    }
    void endFrame() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    Rect viewport;
    Size design;
};

// The view writes its swap into the renderer's list, so that a single sequence shows the swap
// coming after the end of the frame.
class DrawingView : public HeadlessView {
public:
    DrawingView() : HeadlessView({960, 640}) {}
    Renderer* renderer() override { return &recorder; }
    void swapBuffers() override { recorder.calls.push_back("swap"); }
    RecordingRenderer recorder;
};

class DirectorTest : public testing::Test {
protected:
    void SetUp() override { director.reset(); }
    // Scenes still on the stack exit here and write to the journal, which is a member of the
    // fixture and therefore still alive.
    void TearDown() override { director.reset(); }
    void frame(float dt = 1.f / 60) { director.mainLoop(dt); }
    JournalScene* scene(const char* name) { return JournalScene::create(name, &journal); }

    Director& director = Director::instance();
    Journal journal;
};

}  // namespace

TEST_F(DirectorTest, SceneSwitchesWaitForTheNextFrameAndKeepPushedScenes) {
    director.runWithScene(scene("a"));
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_TRUE(journal.empty());
    frame();
    EXPECT_EQ(journal, (Journal{"a:enter", "a:entered"}));

    journal.clear();
    // The stack and the running scene change at different times: the count is 2 straight away,
    // while a keeps running until the next frame.
    director.pushScene(scene("b"));
    EXPECT_EQ(director.getSceneCount(), 2u) << "the stack changes at once";
    frame();
    EXPECT_EQ(journal, (Journal{"a:exit", "b:enter", "b:entered"}))
        << "a pushed-over scene exits without cleanup";

    journal.clear();
    // Popping cleans b up because it is gone for good. Scene a was kept on the stack, so it simply
    // enters again.
    director.popScene();
    frame();
    EXPECT_EQ(journal, (Journal{"b:exit", "b:cleanup", "a:enter", "a:entered"}));

    journal.clear();
    // Scene c is replaced before it was ever shown, so it leaves no line in the journal, not even
    // a cleanup.
    director.replaceScene(scene("c"));
    director.replaceScene(scene("d"));  // only the last request of a frame is shown
    frame();
    EXPECT_EQ(journal, (Journal{"a:exit", "a:cleanup", "d:enter", "d:entered"}));

    journal.clear();
    director.popScene();
    EXPECT_FALSE(director.isEnded());
    frame();
    EXPECT_TRUE(director.isEnded()) << "popping the last scene ends the program";
    EXPECT_EQ(journal, (Journal{"d:exit", "d:cleanup"}));
    EXPECT_EQ(director.getRunningScene(), nullptr);
    // A frame after the end must do nothing: the journal keeps its two lines.
    frame();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(DirectorTest, ASwitchRequestedFromInsideAFrameHappensAtTheStartOfTheNext) {
    director.runWithScene(scene("a"));
    frame();
    auto timerOwner = makeRef<Scene>();
    // The timer fires while the scheduler runs, which is after this frame's point for switching
    // scenes. The request therefore waits a whole frame, and the first check sees only
    // "requested".
    director.getScheduler().scheduleOnce(
        timerOwner.get(), "switch",
        [&](float) {
            director.replaceScene(scene("b"));
            journal.push_back("requested");
        },
        0);
    journal.clear();
    frame();
    EXPECT_EQ(journal, (Journal{"requested"}));
    frame();
    EXPECT_EQ(journal, (Journal{"requested", "a:exit", "a:cleanup", "b:enter", "b:entered"}));
}

TEST_F(DirectorTest, EndExitsEveryScene) {
    director.runWithScene(scene("a"));
    // Pushed before any frame has run, so a is covered without ever being entered. That is why it
    // has no exit below, only a cleanup.
    director.pushScene(scene("b"));
    frame();
    journal.clear();
    director.end();
    frame();
    EXPECT_TRUE(director.isEnded());
    // The running scene exits first, then the stack is cleaned up from the bottom: a before b.
    EXPECT_EQ(journal, (Journal{"b:exit", "a:cleanup", "b:cleanup"}));
}

TEST_F(DirectorTest, FadePushEntersTheNewSceneAndFinishesItsTransitionAfterTheDuration) {
    JournalScene* a = scene("a");
    director.runWithScene(a);
    frame();
    journal.clear();
    JournalScene* b = scene("b");
    director.pushSceneWithFade(b, 0.5f);
    // The frame that starts the transition also advances it, by 0.25 of 0.5 seconds, which gives a
    // progress of one half.
    frame(0.25f);
    EXPECT_EQ(journal, (Journal{"a:exit", "b:enter"}));
    // While it lasts, the running scene is the transition itself, with the two real scenes inside
    // it.
    auto* fade = dynamic_cast<TransitionFade*>(director.getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getOutgoingScene(), a);
    EXPECT_EQ(fade->getIncomingScene(), b);
    EXPECT_NEAR(fade->getProgress(), 0.5f, 1e-6f);
    EXPECT_EQ(fade->getCurtain()->getOpacity(), 255) << "half way: fully covered";
    // Progress reaches 1 in this frame, but the handover to b happens at the start of the next, so
    // "b:entered" is still absent.
    frame(0.25f);
    EXPECT_EQ(fade->getProgress(), 1.f);
    EXPECT_EQ(journal, (Journal{"a:exit", "b:enter"}));
    frame();
    EXPECT_EQ(journal, (Journal{"a:exit", "b:enter", "b:entered"})) << "handed over without a second enter";
    EXPECT_EQ(director.getRunningScene(), b);
    // Only a and b are counted; the transition leaves no entry of its own on the stack.
    EXPECT_EQ(director.getSceneCount(), 2u);

    journal.clear();
    director.popScene();
    frame();
    EXPECT_EQ(journal, (Journal{"b:exit", "b:cleanup", "a:enter", "a:entered"}));
}

TEST_F(DirectorTest, ShowAllFitsTheDesignAreaInsideTheFrame) {
    struct Case {
        Size frame, design;
        float scale;
        Rect viewport;
    };
    // The scale is the smaller of the width and height ratios, and what is left over is split
    // evenly on both sides. For 1366 x 1536 the ratios are 1 and 2, so the scale is 1 and the bars
    // are (1536 - 768) / 2 = 384 high. For 2000 x 768 they are (2000 - 1366) / 2 = 317 wide.
    const Case cases[] = {
        {{960, 640}, {1024, 682.667f}, 960 / 1024.f, {0, 0, 960, 640}},
        {{1366, 768}, {1366, 768}, 1, {0, 0, 1366, 768}},
        {{1280, 720}, {1366, 768.375f}, 1280 / 1366.f, {0, 0, 1280, 720}},
        {{960, 640}, {1366, 768}, 960 / 1366.f, {0, (640 - 768 * 960 / 1366.f) / 2, 960, 768 * 960 / 1366.f}},
        {{1280, 720},
         {1366, 768},
         1280 / 1366.f,
         {0, (720 - 768 * 1280 / 1366.f) / 2, 1280, 768 * 1280 / 1366.f}},
        {{1080, 1000},
         {1366, 768},
         1080 / 1366.f,
         {0, (1000 - 768 * 1080 / 1366.f) / 2, 1080, 768 * 1080 / 1366.f}},
        {{1366, 1536}, {1366, 768}, 1, {0, 384, 1366, 768}},
        {{2000, 768}, {1366, 768}, 1, {317, 0, 1366, 768}},
    };
    EXPECT_EQ(director.getDesignSize(), Size()) << "0 x 0 before a view exists";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        // The temporary reference ends with this statement, so the director has to keep its own
        // for the checks below.
        director.setView(makeRef<HeadlessView>(c.frame).get());
        director.setDesignResolutionSize(c.design.width, c.design.height);
        EXPECT_EQ(director.getFrameSize(), c.frame);
        EXPECT_EQ(director.getDesignSize(), c.design);
        EXPECT_EQ(director.getVisibleSize(), c.design);
        EXPECT_EQ(director.getVisibleOrigin(), Vec2());
        EXPECT_NEAR(director.getViewportScale(), c.scale, 1e-4f);
        Rect v = director.getViewport();
        EXPECT_NEAR(v.origin.x, c.viewport.origin.x, 0.05f);
        EXPECT_NEAR(v.origin.y, c.viewport.origin.y, 0.05f);
        EXPECT_NEAR(v.size.width, c.viewport.size.width, 0.05f);
        EXPECT_NEAR(v.size.height, c.viewport.size.height, 0.05f);
        // Window pixels (top-left origin, y down) map to design units (y up) through the viewport.
        Vec2 topLeft =
            director.convertFrameToDesign({v.origin.x, c.frame.height - v.origin.y - v.size.height});
        // The viewport is measured from the bottom and window pixels from the top, hence the
        // subtraction from the frame height. For the 1366 x 1536 frame the upper edge is at 1536 -
        // 384 - 768 = 384 and the lower edge at 1536 - 384 = 1152.
        Vec2 bottomRight =
            director.convertFrameToDesign({v.origin.x + v.size.width, c.frame.height - v.origin.y});
        EXPECT_NEAR(topLeft.x, 0, 0.05f);
        EXPECT_NEAR(topLeft.y, c.design.height, 0.05f);
        EXPECT_NEAR(bottomRight.x, c.design.width, 0.05f);
        EXPECT_NEAR(bottomRight.y, 0, 0.05f);
    }
    director.setView(nullptr);
    EXPECT_EQ(director.getDesignSize(), Size());
}

TEST_F(DirectorTest, AFrameRunsEventsThenTheMainQueueThenTheSchedulerThenDrawingThenThePool) {
    auto view = makeRef<DrawingView>();
    director.setView(view.get());
    // 1366 x 910.667 has the same 3:2 shape as the 960 x 640 view.
    director.setDesignResolutionSize(1366, 910.667f);
    director.runWithScene(scene("a"));
    std::vector<std::string> order;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) {
        order.push_back("input");
        return false;
    };
    director.getInputDispatcher().addListenerWithFixedPriority(l, 1);
    auto target = makeRef<Scene>();
    director.getScheduler().schedule(target.get(), "tick", [&](float) { order.push_back("tick"); });
    // The tick was set up first, then this work, then the touch. The expected order is the
    // reverse, so it cannot come from the order of these calls.
    MainQueue::shared().post([&] { order.push_back("queue"); });
    view->touchBegan(1, {10, 10});
    // The pool and watch each hold one reference. A count of 1 after the frame means that the pool
    // has let go and only watch is left.
    Node* garbage = Node::create();
    RefPtr<Node> watch(garbage);
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "queue", "tick"}));
    EXPECT_EQ(view->recorder.calls, (std::vector<std::string>{"begin", "end", "swap"}));
    EXPECT_EQ(view->recorder.design, Size(1366, 910.667f));
    EXPECT_EQ(watch->referenceCount(), 1u) << "the pool was drained";
    EXPECT_EQ(director.getAnimationInterval(), 1.f / 60);

    director.stopAnimation();
    frame();
    EXPECT_EQ(order.size(), 3u) << "a stopped director neither ticks nor draws";
    EXPECT_EQ(view->recorder.calls.size(), 3u);
    director.startAnimation();
    view->close();
    // Two frames leave room for the closed window to be noticed and for the end to be carried out.
    frame();
    frame();
    EXPECT_TRUE(director.isEnded()) << "closing the window ends the program";
}

TEST_F(DirectorTest, ResetLeavesACleanEngine) {
    director.setView(makeRef<HeadlessView>(Size{800, 600}).get());
    director.runWithScene(scene("a"));
    frame();
    auto target = makeRef<Scene>();
    int ticks = 0;
    // No frame runs between this and the reset, so ticks is still 0 at that point and any later
    // count comes from a callback that survived.
    director.getScheduler().schedule(target.get(), "tick", [&](float) { ++ticks; });
    director.getScheduler().setTimeScale(3);
    director.getInputDispatcher().addCustomEventListener("e", [&](void*) { ++ticks; });
    journal.clear();
    // The exit and cleanup happen inside the call, without waiting for a frame as other scene
    // changes do.
    director.reset();
    EXPECT_EQ(journal, (Journal{"a:exit", "a:cleanup"}));
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getDesignSize(), Size());
    EXPECT_EQ(director.getScheduler().getTimeScale(), 1);
    // Tries both ways a leftover could fire, the custom event here and the scheduler in the next
    // frame; both callbacks raise the same counter.
    director.getInputDispatcher().dispatchCustomEvent("e");
    frame();
    EXPECT_EQ(ticks, 0);
    // A reset is not an end: the director stays usable, even after a frame with no scene.
    EXPECT_FALSE(director.isEnded());
}
