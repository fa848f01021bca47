/*
 * Steps a scheduler by hand and checks which callbacks run, in which frame and with how much
 * elapsed time. A timer is identified by a reference-counted target together with a key, and
 * scheduling the same pair again replaces the old timer. Each test passes its own time steps, so
 * the results do not depend on the real clock. Most tests call update on the fixture's scheduler,
 * while the last one goes through the director's main loop and changes scenes between frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The scheduler needs only an identity and a reference count from its targets, so an empty type
// will do.
struct Target : Ref {};

// dt values are powers of two so sums are exact.
constexpr float kDt = 0.125f;

class SchedulerTest : public testing::Test {
protected:
    void SetUp() override { Director::instance().reset(); }
    void TearDown() override { Director::instance().reset(); }

    Scheduler scheduler;
    RefPtr<Target> target = makeRef<Target>();
    RefPtr<Target> other = makeRef<Target>();
};

}  // namespace

// Seven frames of 0.125 are run per case. With a delay of 0.25 and an interval of 0.5, the first
// call comes in frame 2 with 0.25 and the next four frames later, in frame 6, with 0.5; another
// would need frame 10.
TEST_F(SchedulerTest, TimersFollowIntervalRepeatAndDelayAndReceiveTheTimeSinceTheirLastCall) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<std::pair<int, float>> calls;  // (frame, elapsed)
    };
    const Case cases[] = {
        {"every frame",
         0,
         Scheduler::kRepeatForever,
         0,
         {{1, kDt}, {2, kDt}, {3, kDt}, {4, kDt}, {5, kDt}, {6, kDt}, {7, kDt}}},
        {"interval", 0.25f, Scheduler::kRepeatForever, 0, {{2, 0.25f}, {4, 0.25f}, {6, 0.25f}}},
        {"delay then interval", 0.5f, Scheduler::kRepeatForever, 0.25f, {{2, 0.25f}, {6, 0.5f}}},
        {"repeat counts extra runs", 0, 2, 0, {{1, kDt}, {2, kDt}, {3, kDt}}},
        {"interval shorter than a frame fires once per frame", 0.01f, 1, 0, {{1, kDt}, {2, kDt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, float>> calls;
        // Declared outside the loop because the callback reads it by reference to note the frame
        // in which it ran.
        int frame = 0;
        scheduler.schedule(
            target.get(), "t", [&](float e) { calls.emplace_back(frame, e); }, c.interval, c.repeat, c.delay);
        for (frame = 1; frame <= 7; ++frame) scheduler.update(kDt);
        EXPECT_EQ(calls, c.calls);
        // A timer with a finite repeat count drops out by itself after its last run, so only the
        // endless ones are still scheduled.
        EXPECT_EQ(scheduler.isScheduled(target.get(), "t"), c.repeat == Scheduler::kRepeatForever);
        // Clears the endless timers so that the next case starts with none.
        scheduler.unscheduleAll(target.get());
    }
}

TEST_F(SchedulerTest, OneShotsFireOnTheNextTickNeverInsideTheCall) {
    int fired = 0;
    // A negative start value cannot be mistaken for a real elapsed time.
    float elapsed = -1;
    scheduler.scheduleOnce(
        target.get(), "once", [&](float e) { ++fired, elapsed = e; }, 0);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(scheduler.isScheduled(target.get(), "once"));
    scheduler.update(kDt);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(elapsed, kDt);
    EXPECT_FALSE(scheduler.isScheduled(target.get(), "once"));
    scheduler.update(kDt);
    EXPECT_EQ(fired, 1);

    // A one-shot that schedules itself again from its callback waits for the following tick.
    int chain = 0;
    // The callback schedules itself, so it needs a name it can capture by reference, and it must
    // outlive the timers that call it.
    std::function<void(float)> again = [&](float) {
        if (++chain < 3) scheduler.scheduleOnce(target.get(), "chain", again, 0);
    };
    scheduler.scheduleOnce(target.get(), "chain", again, 0);
    scheduler.update(kDt);
    EXPECT_EQ(chain, 1);
    scheduler.update(kDt);
    scheduler.update(kDt);
    // This is the fourth update, yet the chain stays at 3, which shows that it stopped by itself.
    scheduler.update(kDt);
    EXPECT_EQ(chain, 3);
}

// At scale 2 a frame counts as 0.25, so an interval of 0.5 is reached in every second frame and
// four frames give two calls.
TEST_F(SchedulerTest, TimeScaleMultipliesEveryFrameTime) {
    std::vector<float> calls;
    scheduler.schedule(
        target.get(), "t", [&](float e) { calls.push_back(e); }, 0.5f);
    scheduler.setTimeScale(2);
    for (int i = 0; i < 4; ++i) scheduler.update(kDt);
    EXPECT_EQ(calls, (std::vector<float>{0.5f, 0.5f}));
    // A huge scale still calls once per frame and passes the whole scaled time.
    scheduler.setTimeScale(99);
    calls.clear();
    scheduler.update(kDt);
    // 99 * 0.125 is 12.375, long enough for 24 intervals, yet it arrives in one call with the
    // whole amount.
    EXPECT_EQ(calls, (std::vector<float>{99 * kDt}));
    // The scheduler's clock runs with the scaled time too.
    EXPECT_NEAR(scheduler.getTime(), 4 * 2 * kDt + 99 * kDt, 1e-5);
}

// One frame before the pause and one after it add up to the interval of 0.25. The ten frames in
// between must add nothing, or the reported time would be larger.
TEST_F(SchedulerTest, PausedTargetsNeitherRunNorCountTime) {
    std::vector<float> calls;
    scheduler.schedule(
        target.get(), "t", [&](float e) { calls.push_back(e); }, 0.25f);
    scheduler.update(kDt);
    scheduler.pauseTarget(target.get());
    EXPECT_TRUE(scheduler.isTargetPaused(target.get()));
    for (int i = 0; i < 10; ++i) scheduler.update(kDt);
    EXPECT_TRUE(calls.empty());
    scheduler.resumeTarget(target.get());
    scheduler.update(kDt);
    EXPECT_EQ(calls, (std::vector<float>{0.25f}));

    // A target scheduled paused stays paused for everything added later.
    int updates = 0;
    scheduler.scheduleUpdate(
        other.get(), 0, [&](float) { ++updates; }, true);
    scheduler.schedule(other.get(), "later", [&](float) { ++updates; });
    scheduler.update(kDt);
    EXPECT_EQ(updates, 0);
    scheduler.resumeTarget(other.get());
    scheduler.update(kDt);
    // The update and the later timer each ran once after the resume.
    EXPECT_EQ(updates, 2);
}

// System callbacks run first, then updates from the lowest priority to the highest, then timers.
// Registering them in a different order makes sure the result comes from these bands.
TEST_F(SchedulerTest, WorkRunsInBandsAndUpdatesByPriority) {
    std::string order;
    auto t = [&](const char* tag) { return [&order, tag](float) { order += tag; }; };
    auto c = makeRef<Target>(), d = makeRef<Target>();
    scheduler.schedule(target.get(), "timer", t("T"));
    scheduler.scheduleUpdate(target.get(), 5, t("5"));
    scheduler.scheduleUpdate(other.get(), -5, t("-"));
    scheduler.scheduleUpdate(c.get(), 5, t("6"));  // same priority: registration order
    scheduler.scheduleSystem(d.get(), "drain", t("S"));
    scheduler.update(kDt);
    EXPECT_EQ(order, "S-56T");

    order.clear();
    // Each target has one update, so this moves it from priority 5 to -9: it now runs ahead of
    // "-", and "5" is gone from the order.
    scheduler.scheduleUpdate(target.get(), -9, t("9"));  // replaces the first update
    scheduler.update(kDt);
    EXPECT_EQ(order, "S9-6T");
}

TEST_F(SchedulerTest, CallbacksMayAddAndRemoveTimersSafely) {
    std::string order;
    scheduler.schedule(target.get(), "a", [&](float) {
        order += "a";
        scheduler.unschedule(other.get(), "b");   // later in this frame: must not run
        scheduler.unschedule(target.get(), "a");  // itself: its callback is still running
        // A timer added during a frame waits for the next one, so the first update gives only "a".
        scheduler.schedule(other.get(), "c", [&](float) { order += "c"; });
    });
    scheduler.schedule(other.get(), "b", [&](float) { order += "b"; });
    scheduler.update(kDt);
    EXPECT_EQ(order, "a");
    scheduler.update(kDt);
    EXPECT_EQ(order, "ac");

    // Replacing a key inside its own callback keeps the new timer.
    order.clear();
    scheduler.schedule(target.get(), "r", [&](float) {
        order += "r";
        scheduler.schedule(target.get(), "r", [&](float) { order += "R"; });
    });
    scheduler.update(kDt);
    scheduler.update(kDt);
    // The timer c from above is still running. Frame one gives c and r, and frame two gives c and
    // the replacement R.
    EXPECT_EQ(order, "crcR");

    // Cancelling everything from a callback, updates included.
    order.clear();
    scheduler.scheduleUpdate(target.get(), 0, [&](float) {
        order += "u";
        scheduler.unscheduleEverything();
    });
    // Priority 1 comes after 0, so this update is still waiting in the same frame when everything
    // is cancelled, and it must not run.
    scheduler.scheduleUpdate(other.get(), 1, [&](float) { order += "v"; });
    scheduler.update(kDt);
    scheduler.update(kDt);
    EXPECT_EQ(order, "u");
}

TEST_F(SchedulerTest, TargetStaysAliveWhileItsCallbackDropsTheLastReference) {
    Target* raw = new Target;
    // Takes over the reference that comes with new, so owner is the only one held outside the
    // scheduler.
    RefPtr<Target> owner = RefPtr<Target>::adopt(raw);
    bool ran = false;
    scheduler.schedule(raw, "t", [&](float) {
        // Drops the scheduler's entry and then the owner's reference while the callback is still
        // running. What keeps the target alive for the check below is a reference held for the
        // length of the call.
        scheduler.unscheduleAll(raw);
        owner.reset();
        EXPECT_GE(raw->referenceCount(), 1u);
        ran = true;
    });
    scheduler.update(kDt);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(owner);
}

// The target is not a node, so no scene change pauses it: four main loops around run, replace,
// push and pop give four ticks.
TEST_F(SchedulerTest, DirectorTimersOnPlainObjectsRunWhileScenesChange) {
    Director& director = Director::instance();
    int ticks = 0;
    director.getScheduler().schedule(target.get(), "service", [&](float) { ++ticks; });
    director.runWithScene(Scene::create());
    director.mainLoop(kDt);
    director.replaceScene(Scene::create());
    director.mainLoop(kDt);
    director.pushScene(Scene::create());
    director.mainLoop(kDt);
    director.popScene();
    director.mainLoop(kDt);
    EXPECT_EQ(ticks, 4);
    director.getScheduler().setTimeScale(2);
    int steps = 0;
    // Counts how many unscaled frames fit into the elapsed time: 0.25 / 0.125 gives 2.
    director.getScheduler().schedule(target.get(), "scaled", [&](float e) { steps += int(e / kDt); });
    director.mainLoop(kDt);
    EXPECT_EQ(steps, 2) << "the director's frame time is scaled";
}
