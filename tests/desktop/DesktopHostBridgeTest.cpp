/*
 * Checks the desktop's answers to the game's host calls: what is logged, what goes to the record
 * file, what is launched and how a simulated video reports back. Most tests install a
 * DesktopHostBridge and then call AdMob and NotificationsPlugin as the game does. Reports from the
 * bridge may arrive on its own thread, so the recorded calls and the captured log are each guarded
 * by a mutex. Tests poll for such results and remove the bridge when they need the list of reports
 * to be final.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/services/DebugIDs.h"
#include "app/services/MainThreadFunc.h"
#include "desktop/DesktopHostBridge.h"
#include "desktop/UrlOpener.h"
#include "engine/core/Log.h"
#include "game/native_callbacks.h"
#include "host/AdMob.h"
#include "host/HostBridge.h"
#include "host/NotificationsPlugin.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// What the fake native callbacks saw; they are plain functions, so this is process-wide.
struct Reports {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    // The call and its thread are added under one lock, so the same index in both lists belongs to
    // the same report.
    void add(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so the caller can compare it while another thread goes on adding.
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return calls;
    }
};
Reports& reports() {
    static Reports r;
    return r;
}
const DesktopHostBridge::NativeCallbacks kRecorded{
    [](const char* id) { reports().add(std::string("phone:") + id); },
    [] { reports().add("ready"); },
    [] { reports().add("end"); },
};

class DesktopHostBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        {
            // The reports outlive a single test, so each test starts by emptying them.
            std::lock_guard lock(reports().mutex);
            reports().calls.clear();
            reports().threads.clear();
        }
        // Lines are kept as tag, colon and text, the form the tests search for. The views are
        // copied into strings because they need not outlive the call.
        previousSink_ = engine::Log::setSink([this](std::string_view tag, std::string_view line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(std::string(tag) + ": " + std::string(line));
        });
    }
    void TearDown() override {
        // The bridge goes before the sink: a video thread that is still running could otherwise
        // log while the sink is being swapped.
        HostBridge::install(nullptr);
        engine::Log::setSink(previousSink_);
    }

    // Installs a bridge for the game's host calls and keeps a way to reach it.
    DesktopHostBridge& install(DesktopHostBridge::NativeCallbacks callbacks, bool rewardedVideo,
                               std::chrono::milliseconds videoLength = 20ms) {
        DesktopHostBridge::Settings settings;
        settings.rewardedVideo = rewardedVideo;
        settings.videoLength = videoLength;
        settings.recordFile = record_;
        auto bridge = std::make_unique<DesktopHostBridge>(callbacks, settings);
        // Moving the pointer leaves the object where it is, so this reference stays good until the
        // next install replaces the bridge.
        DesktopHostBridge& raw = *bridge;
        HostBridge::install(std::move(bridge));
        return raw;
    }
    // A file that does not exist yet reads as empty text, which lets a test poll for its content.
    std::string recorded() const {
        std::ifstream file(record_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<std::string> log() {
        std::lock_guard lock(logMutex_);
        return log_;
    }
    // Searches a copy of the log, so the lock is not held meanwhile. Any part of a line may match.
    bool logged(std::string_view text) {
        for (const std::string& line : log())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    template <class Condition>
    static bool waitFor(Condition condition, std::chrono::milliseconds limit = 5s) {
        // A steady clock keeps the limit right when the system time changes. The condition runs on
        // the calling thread, at least once, and may do work of its own, such as draining the
        // queue.
        auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    testing_support::TempDir dir_;
    // Built from dir_, so it has to be declared after it.
    std::string record_ = dir_ / DesktopHostBridge::kRecordFileName;
    engine::Log::Sink previousSink_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace

TEST_F(DesktopHostBridgeTest, EveryHostCallOfTheGameFindsItsMethod) {
    install(kRecorded, false);
    AdMob::showBanner();
    AdMob::hideBanner();
    AdMob::showInterstitial();
    AdMob::showRewardedVideo();
    AdMob::isRewardedVideoAvailable();
    AdMob::sendStatistics("a", "b");
    AdMob::showAchievements();
    AdMob::unlockAchievement("c");
    AdMob::hasInternetConnection();
    AdMob::openStorePage();
    AdMob::openUrl("https://example.com/");
    AdMob::showMessageBox("text", "title");
    NotificationsPlugin::show("come back", 60, 3);
    NotificationsPlugin::cancel(3);
    // The fourteen calls above must give one lookup line each. Without this count, a changed log
    // text would let the loop skip every line and still pass.
    int lookups = 0;
    for (const std::string& line : log()) {
        if (line.find("JavaBind: find method") == std::string::npos) continue;
        ++lookups;
        EXPECT_NE(line.find("] exist"), std::string::npos) << line;
    }
    EXPECT_EQ(lookups, 14);
}

TEST_F(DesktopHostBridgeTest, StatisticsAndAchievementsAreLoggedAndAppendedToTheFile) {
    install(kRecorded, false);
    AdMob::sendStatistics("level_finished", "3");
    AdMob::unlockAchievement("first_win");
    EXPECT_TRUE(logged("desktop: statistic level_finished = 3"));
    EXPECT_TRUE(logged("desktop: achievement unlocked: first_win"));

    // A later run adds to what earlier runs wrote.
    install(kRecorded, false);
    AdMob::sendStatistics("shop_open", "");
    std::string text = recorded();
    // Each record is one line with tabs between its fields. The search starts at the first tab, so
    // whatever stands before it is left unchecked.
    std::size_t first = text.find("\tstatistic\tlevel_finished\t3\n");
    std::size_t second = text.find("\tachievement\tfirst_win\n");
    std::size_t third = text.find("\tstatistic\tshop_open\t\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // Three lines in all: the second bridge neither cut the file short nor wrote anything extra.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST_F(DesktopHostBridgeTest, AdsHaveNoOffersTheNetworkIsThereAndTheRestIsLogged) {
    install(kRecorded, false);
    EXPECT_FALSE(AdMob::isRewardedVideoAvailable());
    EXPECT_TRUE(AdMob::hasInternetConnection());
    AdMob::showRewardedVideo();
    AdMob::showInterstitial();
    AdMob::openStorePage();
    NotificationsPlugin::show("Your fuel is full", 600, 2);
    NotificationsPlugin::cancel(2);
    EXPECT_TRUE(logged("no rewarded video to show"));
    EXPECT_TRUE(logged("no interstitial to show"));
    EXPECT_TRUE(logged("would open the store page"));
    EXPECT_TRUE(logged("notification 2 in 600 s: Your fuel is full"));
    EXPECT_TRUE(logged("notification 2 cancelled"));
    // With the bridge gone, no thread of its own can add a report after the snapshot is taken.
    HostBridge::install(nullptr);
    EXPECT_TRUE(reports().snapshot().empty()) << "no video was played";
}

TEST_F(DesktopHostBridgeTest, ASimulatedVideoIsReadyThenEndsOnAThreadOfItsOwn) {
    DesktopHostBridge& bridge = install(kRecorded, true);
    EXPECT_TRUE(AdMob::isRewardedVideoAvailable());
    bridge.start();
    EXPECT_EQ(reports().snapshot(), std::vector<std::string>{"phone:" + DesktopHostBridge::deviceID()})
        << "the device id is given at start, and no video plays unasked";

    AdMob::showRewardedVideo();
    // The three reports are the device id from start, then ready, then end. The video lasts 20 ms,
    // well inside the limit of five seconds.
    ASSERT_TRUE(waitFor([] { return reports().snapshot().size() == 3; }));
    std::vector<std::string> calls = reports().snapshot();
    EXPECT_EQ(calls[1], "ready");
    EXPECT_EQ(calls[2], "end");
    // Index 2 is the end report. It comes from another thread, so a real callback must not touch
    // the game's state directly.
    EXPECT_NE(reports().threads[2], std::this_thread::get_id());
}

TEST_F(DesktopHostBridgeTest, AWatchedVideoReachesTheGameThroughItsCallbacksAndIsCounted) {
    // Uses the game's own callbacks instead of the recorders, so the whole round trip is covered.
    DesktopHostBridge& bridge = install({&nativeSetPhoneID, &nativeVideoReady, &nativeVideoEnd}, true);
    bridge.start();
    AdMob::showRewardedVideo();
    MainThreadFunc& queue = MainThreadFunc::shared();
    // The callbacks only queue work: it happens when the main thread drains the queue.
    ASSERT_TRUE(waitFor([&] {
        // Drained on every poll, because ready and end arrive at different moments and each may
        // queue work.
        queue.drain();
        return recorded().find("free_gem") != std::string::npos;
    }));
    // The game answers the finished video with a statistic, which comes back to the bridge and
    // lands in the record file.
    EXPECT_NE(recorded().find("\tstatistic\tfree_gem\tVIDEO_REWARDED-5\n"), std::string::npos) << recorded();
    EXPECT_EQ(getDeviceID(), DesktopHostBridge::deviceID());
    EXPECT_TRUE(getDeviceID().starts_with("desktop"));
    EXPECT_TRUE(logged("video ready offer 1"));
}

TEST_F(DesktopHostBridgeTest, RemovingTheBridgeStopsAPlayingVideoWithoutReportingItsEnd) {
    // A video of 60 s cannot finish within the 10 s allowed below, so a quick return proves that
    // removal cuts the wait short.
    install(kRecorded, true, 60s);
    AdMob::showRewardedVideo();
    // Waits for the ready report, so that the video is really under way when the bridge is
    // removed.
    ASSERT_TRUE(waitFor([] { return !reports().snapshot().empty(); }));
    auto start = std::chrono::steady_clock::now();
    HostBridge::install(nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(reports().snapshot(), std::vector<std::string>{"ready"});
}

TEST_F(DesktopHostBridgeTest, CallsThatDoNotMatchTheirSignatureAreRefused) {
    // This bridge is called directly and never installed, so the test can pass arguments that the
    // game's wrappers would not.
    DesktopHostBridge bridge(kRecorded, {false, 20ms, record_, ""});
    const std::string activity = "org/deckguard/game/GameActivity";
    const std::string signature = "(Ljava/lang/String;Ljava/lang/String;)V";
    ASSERT_TRUE(bridge.hasStaticMethod(activity, "sendStatistic", signature));
    // The signature asks for two strings. This call passes two numbers and the next a single
    // string; neither may reach the record file, as the last check shows.
    bridge.callStaticVoid(activity, "sendStatistic", signature, {HostValue(1), HostValue(2)});
    bridge.callStaticVoid(activity, "sendStatistic", signature, {HostValue(std::string("only one"))});
    // The method exists but is asked for with a void signature. A proper call answers true here,
    // so false means that it was refused.
    EXPECT_FALSE(bridge.callStaticBool(activity, "hasInternetConnection", "()V", {}));
    EXPECT_FALSE(bridge.callStaticBool(activity, "noSuchMethod", "()Z", {}));
    EXPECT_FALSE(bridge.hasStaticMethod("org/other/Activity", "sendStatistic", signature));
    EXPECT_TRUE(recorded().empty());
}

TEST_F(DesktopHostBridgeTest, WebAddressesGoToTheOpenerAsOneArgumentThatNoShellReads) {
    // A stand-in for xdg-open that writes down what it was given, one argument a line.
    const std::string seen = dir_ / "seen.txt";
    const std::string opener =
        dir_.write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + seen + "'\n");
    // The bridge starts the script as a program, so it needs the execute bit.
    chmod(opener.c_str(), 0755);
    DesktopHostBridge::Settings settings;
    settings.urlOpener = opener;
    HostBridge::install(std::make_unique<DesktopHostBridge>(kRecorded, settings));

    // The address is full of shell syntax, with ${IFS} in place of spaces because an address with
    // a space is refused. A shell reading it would create the files "made" and "also".
    const std::string hostile =
        "https://example.com/?a=1&b=$(touch${IFS}" + (dir_ / "made") + ");touch${IFS}" + (dir_ / "also") + "|`id`";
    EXPECT_TRUE(AdMob::openUrl(hostile));
    // The script runs in a process of its own, and its redirection creates the file before
    // anything is written, so the size is checked as well.
    ASSERT_TRUE(
        waitFor([&] { return std::filesystem::exists(seen) && std::filesystem::file_size(seen) > 0; }));
    std::ifstream file(seen);
    std::string count, argument;
    std::getline(file, count);
    std::getline(file, argument);
    // One argument with unchanged text means that the address was neither split nor expanded.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, hostile);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "made"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "also"));
    EXPECT_TRUE(logged("opening https://example.com/"));
}

TEST_F(DesktopHostBridgeTest, OnlyWebAddressesAreOpenedAndWithoutAWindowTheyAreLogged) {
    const std::string never = dir_ / "never.txt";
    DesktopHostBridge::Settings settings;
    settings.urlOpener = dir_.write("opener.sh", "#!/bin/sh\ntouch '" + never + "'\n");
    chmod(settings.urlOpener.c_str(), 0755);
    HostBridge::install(std::make_unique<DesktopHostBridge>(kRecorded, settings));
    // The list covers other schemes, a command-line option, an address without a host, and a space
    // or line break inside the address.
    for (const char* refused :
         {"file:///etc/passwd", "--help", "javascript:alert(1)", "https://", "ftp://x.org",
          "https://a.org/two words", "https://a.org/\nline", "mailto:a@b.org"}) {
        AdMob::openUrl(refused);
        EXPECT_TRUE(logged(std::string("not opening \"") + refused + "\"")) << refused;
    }
    // A wrongly started opener would run in the background, so it gets a moment to leave its file.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(std::filesystem::exists(never));
    // The scheme is matched whatever its case, and one letter is enough for a host.
    EXPECT_TRUE(UrlOpener::isWebAddress("HTTPS://Example.com/a?b=c#d"));
    EXPECT_TRUE(UrlOpener::isWebAddress("http://x"));

    // No opener is set in these settings, so even a good address is only logged.
    install(kRecorded, false);
    AdMob::openUrl("https://example.com/");
    EXPECT_TRUE(logged("desktop: would open https://example.com/"));
    AdMob::showMessageBox("unknown param :colour", "EventBase");
    EXPECT_TRUE(logged("desktop: message box \"EventBase\": unknown param :colour"));
}
