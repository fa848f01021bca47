/*
 * Follows a call from a host operation such as AdMob::showBanner() through JavaBind to the
 * installed HostBridge. JavaBind turns dotted names and a format into a class path and signature,
 * looks the method up, logs the outcome, and calls it only if it exists and the arguments fit. The
 * fixture installs a bridge that records calls and captures log lines, so a test first provides
 * methods, then runs operations and compares both records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "host/AdMob.h"
#include "host/JavaBind.h"
#include "host/NotificationsPlugin.h"
#include "support/RecordingHostBridge.h"

namespace {

// The slash form that reaches the bridge; JavaBind itself is given the dotted form.
const std::string kActivity = "org/deckguard/game/GameActivity";
const std::string kText = "Ljava/lang/String;";

class HostBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        auto bridge = std::make_unique<RecordingHostBridge>();
        // Ownership moves to HostBridge on the next line, so this raw pointer is meant for use
        // only while that bridge stays installed.
        host_ = bridge.get();
        HostBridge::install(std::move(bridge));
        // setSink() hands back the sink it replaces, which is kept so that TearDown() can restore
        // it.
        previousSink_ = engine::Log::setSink(
            [this](std::string_view, std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        // The test's sink captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        engine::Log::setSink(std::move(previousSink_));
        HostBridge::install(nullptr);
    }

    RecordingHostBridge* host_ = nullptr;
    std::vector<std::string> log_;
    engine::Log::Sink previousSink_;
};

}  // namespace

TEST_F(HostBridgeTest, JavaBindBuildsClassPathsAndSignaturesFromTheFormat) {
    struct Case {
        const char* format;
        JavaBind::Result result;
        const char* signature;
    };
    // Literal text, the unknown %q and a trailing % add no parameter, so "%s, %d and %q%" yields
    // just a string and an I. An empty format leaves the parentheses empty, and the result type
    // sets the final V or Z.
    const Case cases[] = {
        {"", JavaBind::Result::Void, "()V"},
        {"", JavaBind::Result::Bool, "()Z"},
        {"%s%s", JavaBind::Result::Void, "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"%b%d%f%c%s", JavaBind::Result::Bool, "(ZIFCLjava/lang/String;)Z"},
        {"%s, %d and %q%", JavaBind::Result::Void, "(Ljava/lang/String;I)V"},
    };
    for (const Case& c : cases) {
        JavaBind bind("org.deckguard.game", "GameActivity", "m", c.format);
        EXPECT_EQ(bind.classPath(), kActivity);
        EXPECT_EQ(bind.signature(c.result), c.signature) << c.format;
    }
    // Dots in the class name become slashes too, as they do in the package.
    EXPECT_EQ(JavaBind("a.b", "c.D", "m", "").classPath(), "a/b/c/D");
}

TEST_F(HostBridgeTest, EveryLookupIsLoggedAndOnlyExistingMethodsAreCalled) {
    // The last argument is the value the recorded method returns to its caller.
    host_->provide(kActivity, "isRewardedVideoAvailable", "()Z", true);
    EXPECT_TRUE(AdMob::isRewardedVideoAvailable());
    // A bool operation whose method is not found returns false, and nothing reaches calls.
    EXPECT_FALSE(AdMob::hasInternetConnection());
    AdMob::showBanner();
    ASSERT_EQ(host_->calls.size(), 1u);
    EXPECT_EQ(host_->calls[0].method, "isRewardedVideoAvailable");
    EXPECT_EQ(log_,
              (std::vector<std::string>{
                  "JavaBind: find method [ " + kActivity + " \n\t\t isRewardedVideoAvailable ()Z ] exist",
                  "JavaBind: find method [ " + kActivity + " \n\t\t hasInternetConnection ()Z ] not found",
                  "JavaBind: find method [ " + kActivity + " \n\t\t showBanner ()V ] not found",
              }));
}

TEST_F(HostBridgeTest, ArgumentsThatDoNotMatchTheFormatAreNotPassedOn) {
    // The method exists with the signature that "%d" produces, so the arguments alone decide
    // whether a call goes through.
    host_->provide(kActivity, "m", "(I)V");
    JavaBind bind("org.deckguard.game", "GameActivity", "m", "%d");
    // Three mismatches in turn: wrong type, too many, too few. The same bind then accepts a single
    // int.
    bind.call(std::string("text"));
    bind.call(1, 2);
    bind.call();
    EXPECT_TRUE(host_->calls.empty());
    bind.call(7);
    ASSERT_EQ(host_->calls.size(), 1u);
    EXPECT_EQ(host_->calls[0].arguments, std::vector<HostValue>{7});
}

TEST_F(HostBridgeTest, HostOperationsCallTheirMethodsWithTheirArguments) {
    struct Case {
        const char* classPath;
        const char* method;
        // An owning string, because some signatures are concatenated from kText and a pointer into
        // such a temporary would dangle.
        std::string signature;
        // A plain function pointer suffices because the lambdas capture nothing; their arguments
        // are literals repeated in the expected list.
        void (*run)();
        std::vector<HostValue> arguments;
    };
    const std::string notifications = "org/deckguard/game/NotificationsPlugin";
    // Host names can differ from the C++ ones: showInterstitial() must reach displayInterstitial,
    // and sendStatistics() must reach sendStatistic.
    const Case cases[] = {
        {kActivity.c_str(), "showBanner", "()V", [] { AdMob::showBanner(); }, {}},
        {kActivity.c_str(), "hideBanner", "()V", [] { AdMob::hideBanner(); }, {}},
        {kActivity.c_str(), "displayInterstitial", "()V", [] { AdMob::showInterstitial(); }, {}},
        {kActivity.c_str(), "displayRewardedVideo", "()V", [] { AdMob::showRewardedVideo(); }, {}},
        {kActivity.c_str(),
         "sendStatistic",
         "(" + kText + kText + ")V",
         [] { AdMob::sendStatistics("free_gem", "RATE-20"); },
         {std::string("free_gem"), std::string("RATE-20")}},
        {kActivity.c_str(), "showAchievement", "()V", [] { AdMob::showAchievements(); }, {}},
        {kActivity.c_str(),
         "unlockAchievement",
         "(" + kText + ")V",
         [] { AdMob::unlockAchievement("ach_1"); },
         {std::string("ach_1")}},
        {kActivity.c_str(), "openStorePage", "()V", [] { AdMob::openStorePage(); }, {}},
        {notifications.c_str(),
         "show",
         "(" + kText + "II)V",
         [] { NotificationsPlugin::show("reward", 3600, 2); },
         {std::string("reward"), 3600, 2}},
        {notifications.c_str(), "cancel", "(I)V", [] { NotificationsPlugin::cancel(2); }, {2}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that one recorded call, at index 0, belongs to the operation
        // just run.
        host_->calls.clear();
        host_->provide(c.classPath, c.method, c.signature);
        c.run();
        // A wrong name or signature leaves calls empty; ASSERT then ends the test before calls[0]
        // is read.
        ASSERT_EQ(host_->calls.size(), 1u) << c.method;
        EXPECT_EQ(host_->calls[0].classPath, c.classPath);
        EXPECT_EQ(host_->calls[0].signature, c.signature);
        EXPECT_EQ(host_->calls[0].arguments, c.arguments) << c.method;
    }
}
