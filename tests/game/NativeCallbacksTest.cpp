/*
 * Checks the functions a host calls into the game, often from threads of its own. Such a call
 * leaves its work in the main-thread queue, and the tests drain that queue by hand to show that
 * nothing changes earlier. The video test also follows the reward on to the handler, the host's
 * statistics and the observers.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/services/DebugIDs.h"
#include "app/services/MainThreadFunc.h"
#include "engine/core/Log.h"
#include "game/native_callbacks.h"
#include "host/AdsPlugin.h"
#include "support/RecordingHostBridge.h"

TEST(NativeCallbacks, ThePhoneIdFromAHostThreadIsStoredOnTheMainThread) {
    MainThreadFunc::shared();  // made on the main thread, as the launch sequence does
    addTestDevice("dev-phone");
    std::thread host([] { nativeSetPhoneID("dev-phone"); });
    host.join();
    // The thread has ended, so the id has been reported, but it waits in the queue until drain()
    // runs here.
    EXPECT_EQ(getDeviceID(), DebugIDs::kPlaceholder) << "nothing changes before the main thread drains";
    MainThreadFunc::shared().drain();
    EXPECT_EQ(getDeviceID(), "dev-phone");
    EXPECT_TRUE(isTestDevice());

    // The main thread reads the id while another host thread reports a new one.
    std::thread again([] { nativeSetPhoneID("other"); });
    // The results are not checked; the loop just makes reads overlap with the other thread's
    // report. That thread only queues the id, so the stored one does not change during the loop.
    for (int i = 0; i < 100; ++i) (void)isTestDevice();
    again.join();
    MainThreadFunc::shared().drain();
    EXPECT_FALSE(isTestDevice());
    // A null id is stored as an empty string, which replaces the previous id.
    nativeSetPhoneID(nullptr);
    MainThreadFunc::shared().drain();
    EXPECT_EQ(getDeviceID(), "");
    EXPECT_FALSE(isTestDevice());
}

TEST(NativeCallbacks, AWatchedHostVideoGrantsFiveCrystalsAndReportsItOnTheMainThread) {
    auto bridge = std::make_unique<RecordingHostBridge>();
    // Kept because the unique pointer is moved into the bridge, which owns the recorder until
    // install(nullptr) at the end.
    RecordingHostBridge* host = bridge.get();
    HostBridge::install(std::move(bridge));
    host->provide("org/deckguard/game/GameActivity", "sendStatistic",
                  "(Ljava/lang/String;Ljava/lang/String;)V");
    MainThreadFunc::shared();
    int granted = 0;
    setVideoRewardHandler([&granted](int crystals) { granted += crystals; });
    // A screen that asked for the video hears that it was watched.
    std::vector<bool> heard;
    AdsPlugin::shared().observerVideoResult.add(1, [&heard](bool watched) { heard.push_back(watched); });

    std::thread sdk([] { nativeVideoEnd(); });
    sdk.join();
    EXPECT_EQ(granted, 0);
    MainThreadFunc::shared().drain();
    EXPECT_EQ(granted, 5);
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].arguments,
              (std::vector<HostValue>{std::string("free_gem"), std::string("VIDEO_REWARDED-5")}));
    // Observers are told in the update of the ads plugin, not while the queue drains, so this step
    // is needed before heard is read.
    AdsPlugin::shared().update(0);
    EXPECT_EQ(heard, std::vector<bool>{true});

    // The observer and the reward handler refer to local variables of this test, so both must be
    // removed before it returns.
    AdsPlugin::shared().observerVideoResult.remove(1);
    setVideoRewardHandler(nullptr);
    HostBridge::install(nullptr);
}

TEST(NativeCallbacks, VideoReadyOnlyLogs) {
    std::vector<std::string> lines;
    auto previous =
        engine::Log::setSink([&lines](std::string_view, std::string_view line) { lines.emplace_back(line); });
    nativeVideoReady();
    engine::Log::setSink(std::move(previous));
    // Compares the whole list, so a second line would fail the test too. The space at the end
    // belongs to the message.
    EXPECT_EQ(lines, std::vector<std::string>{"video ready offer 1 "});
}
