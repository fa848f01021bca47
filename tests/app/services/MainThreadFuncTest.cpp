/*
 * Checks the queue that carries callables from other threads to the one that drains it. Callables
 * run on the draining thread in the order they were pushed, and those pushed during a drain still
 * run in it. Most tests drain a queue of their own, while the last one lets the director's main
 * loop drain the shared service and resets the director at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/services/MainThreadFunc.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

TEST(MainThreadFunc, RunsQueuedCallablesOnceInPushOrder) {
    auto queue = make_intrusive<MainThreadFunc>();
    std::vector<int> order;
    std::thread background([&] {
        queue->push_back([&] { order.push_back(1); });
        queue->push_back([&] { order.push_back(2); });
    });
    // The join makes sure both callables are queued before the drain, so the expected order does
    // not depend on timing.
    background.join();
    queue->drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // A second drain adds nothing, because a callable leaves the queue when it runs.
    queue->drain();
    EXPECT_EQ(order.size(), 2u);
}

TEST(MainThreadFunc, CallablesQueuedDuringTheDrainRunInTheSameDrainBehindTheOthers) {
    auto queue = make_intrusive<MainThreadFunc>();
    std::vector<int> order;
    // The first callable queues the one for 3 while the one for 2 is already waiting, so 3 runs
    // after 2. It then queues 4, which the same drain still picks up.
    queue->push_back([&] {
        order.push_back(1);
        queue->push_back([&] {
            order.push_back(3);
            queue->push_back([&] { order.push_back(4); });
        });
    });
    queue->push_back([&] { order.push_back(2); });
    queue->drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(MainThreadFunc, PushesFromAnotherThreadRaceWithDrainsWithoutLossOrReordering) {
    auto queue = make_intrusive<MainThreadFunc>();
    constexpr int kBackground = 100000;
    // Only the main thread runs callables, so plain vectors suffice; the sanitizer checks that claim.
    std::vector<int> background;
    // Each producer has its own vector, because only the order within one thread is fixed. How the
    // two threads' callables interleave depends on timing.
    std::vector<int> main;
    background.reserve(kBackground);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kBackground; ++i) queue->push_back([&background, i] { background.push_back(i); });
        done = true;
    });
    int mainPushed = 0;
    while (!done.load()) {
        // The number is captured by value, as mainPushed has already moved on when the callable
        // runs.
        queue->push_back([&main, i = mainPushed] { main.push_back(i); });
        ++mainPushed;
        queue->drain();
    }
    producer.join();
    // Callables pushed after the loop's last drain may still be waiting. Once the producer has
    // been joined nothing more can arrive, so this drain empties the queue.
    queue->drain();

    ASSERT_EQ(background.size(), std::size_t(kBackground));
    for (int i = 0; i < kBackground; ++i) ASSERT_EQ(background[std::size_t(i)], i);
    ASSERT_EQ(main.size(), std::size_t(mainPushed));
    for (int i = 0; i < mainPushed; ++i) ASSERT_EQ(main[std::size_t(i)], i);
}

TEST(MainThreadFunc, ACallableMayJoinAThreadThatIsPushing) {
    auto queue = make_intrusive<MainThreadFunc>();
    std::atomic<bool> pushed{false};
    std::thread host;
    queue->push_back([&] {
        // The host pushes while this callable runs and the callable waits for it to finish.
        host = std::thread([&] { queue->push_back([&] { pushed = true; }); });
        // If drain() held the queue's lock while running a callable, the host's push would wait
        // for that lock and this join would never return.
        host.join();
    });
    queue->drain();
    EXPECT_TRUE(pushed) << "pushed during the drain, so it runs in the same drain";
}

TEST(MainThreadFunc, TheServiceDrainsEveryFrameBeforeNodeUpdatesAndTimers) {
    auto& director = engine::Director::instance();
    MainThreadFunc& service = MainThreadFunc::shared();
    EXPECT_TRUE(director.getScheduler().isScheduled(&service, "MainThreadFunc"));

    std::vector<std::string> order;
    struct UpdatingScene : engine::Scene {
        std::vector<std::string>* order = nullptr;
        void update(float) override { order->push_back("update"); }
    };
    auto scene = make_intrusive<UpdatingScene>();
    scene->init();
    scene->order = &order;
    scene->scheduleUpdate();
    director.getScheduler().schedule(scene.get(), "timer", [&order](float) { order.push_back("timer"); });
    director.runWithScene(scene.get());
    // The first frame brings the scene up. Its entries are cleared so that the comparison below
    // covers exactly one frame.
    director.mainLoop(1.f / 60);
    order.clear();

    std::thread host([&service, &order] { service.push_back([&order] { order.push_back("queued"); }); });
    host.join();
    director.mainLoop(1.f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"queued", "update", "timer"}));

    director.reset();
    // The drain is scheduled anew after the reset, and the next frame then runs queued callables
    // as before.
    service.scheduleDrain();
    service.push_back([&order] { order.push_back("after reset"); });
    director.mainLoop(1.f / 60);
    EXPECT_EQ(order.back(), "after reset");
    director.reset();
}
