/*
 * Checks the two requests the user data store sends, the update check and the cross-promotion
 * download, against an HTTP server on loopback. A test sets the answer for a path, points the
 * configuration at the server and calls restart(), which starts the store afresh and so sends the
 * requests. It then drains until the reply or the request count shows, since replies arrive
 * asynchronously. Where something must not happen, settle() allows it time to happen before the
 * check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "support/DrainUntil.h"
#include "support/LoopbackServer.h"
#include "tests/support/UserDataFixture.h"

namespace {

using testing_support::drainUntil;

struct Received {
    std::string path;
    std::string body;
};

// The maker's endpoints on loopback: each path answers with a fixed status and body and records
// what reached it.
class Endpoints {
public:
    Endpoints() {
        // The handler runs on a server thread while the test reads and changes the same
        // containers, hence the lock. A request is recorded before its answer is looked up, so
        // paths without an answer are counted too and get a 404.
        server_.server().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            received_.push_back({request.path, request.body});
            auto answer = answers_.find(request.path);
            response.status = answer == answers_.end() ? 404 : answer->second.first;
            if (answer != answers_.end()) response.set_content(answer->second.second, "text/plain");
        });
    }

    // Replaces an earlier answer for the path, so a test can change the server's behaviour between
    // two starts.
    void answer(const std::string& path, int status, std::string body) {
        std::lock_guard lock(mutex_);
        answers_[path] = {status, std::move(body)};
    }
    bool start() { return server_.start(); }
    std::string base() const { return server_.url(); }
    // Returns a copy made under the lock, which the test can look through while the server goes on
    // recording.
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::size_t count() { return received().size(); }

private:
    testing_support::LoopbackServer server_;
    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> answers_;
    std::vector<Received> received_;
};

// Lets replies that should not come have their chance to arrive.
void settle() {
    // The condition is never true, so this keeps draining for the full 300 milliseconds.
    drainUntil([] { return false; }, std::chrono::milliseconds(300));
}

constexpr const char* kUpdatePath = "/games/org.deckguard.game/u.php";
constexpr const char* kPromotionPath = "/crosspromotion/serve_ads.php";

class UserDataRequestsTest : public UserDataTest {
protected:
    void SetUp() override {
        UserDataTest::SetUp();
        ASSERT_TRUE(endpoints_.start());
    }
    Endpoints endpoints_;
};

}  // namespace

TEST_F(UserDataRequestsTest, NothingIsSentWithoutAConfiguredAddress) {
    EXPECT_EQ(store().updateCheckURL(), "");
    EXPECT_EQ(store().crossPromotionURL(), "");
    // The start and the explicit check that follows are both covered: with an empty address
    // neither sends a request.
    restart();
    store().checkUpdate();
    settle();
    EXPECT_EQ(endpoints_.count(), 0u);
}

TEST_F(UserDataRequestsTest, AddressesComeFromTheConfigurationSchemeIncluded) {
    struct Case {
        const char* base;
        const char* package;
        const char* update;
        const char* promotion;
    };
    // An empty package name falls back to org.deckguard.game. Port and path of the configured base
    // are kept, so "/api" stays in front of the fixed part of the address.
    const Case cases[] = {
        {"https://updates.example", "", "https://updates.example/games/org.deckguard.game/u.php",
         "https://updates.example/crosspromotion/serve_ads.php?"},
        {"http://10.0.0.1:8080/api", "com.maker.td", "http://10.0.0.1:8080/api/games/com.maker.td/u.php",
         "http://10.0.0.1:8080/api/crosspromotion/serve_ads.php?"},
    };
    for (const Case& c : cases) {
        ScopedConfig config{
            {"updateServerURL", c.base}, {"crossPromotionServerURL", c.base}, {"packageName", c.package}};
        EXPECT_EQ(store().updateCheckURL(), c.update);
        EXPECT_EQ(store().crossPromotionURL(), c.promotion);
    }
}

TEST_F(UserDataRequestsTest, AnOutdatedBuildIsReportedByTheUpdateCheck) {
    // The plain reply "false" with status 200 is what marks the build as outdated, and the state
    // becomes 1.
    endpoints_.answer(kUpdatePath, 200, "false");
    ScopedConfig config{{"updateServerURL", endpoints_.base()}};
    restart();
    ASSERT_TRUE(drainUntil([] { return UserData::shared().updateState() == 1; }));
    std::vector<Received> received = endpoints_.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, kUpdatePath);
    EXPECT_EQ(received[0].body, "v=9&p=a");
}

TEST_F(UserDataRequestsTest, AnyOtherUpdateReplyLeavesTheStateUnknown) {
    endpoints_.answer(kUpdatePath, 200, "true");
    ScopedConfig config{{"updateServerURL", endpoints_.base()}};
    restart();
    // The server counts a request before its answer goes out, so the count alone does not mean the
    // reply was handled. The settle() after it gives the reply time to take effect.
    ASSERT_TRUE(drainUntil([this] { return endpoints_.count() == 1; }));
    settle();
    EXPECT_EQ(store().updateState(), -1);
    EXPECT_EQ(endpoints_.count(), 1u);
}

TEST_F(UserDataRequestsTest, AFailingUpdateCheckIsRetriedSixTimesInAllPerRun) {
    // The body is the one that would report an outdated build, so the unchanged state at the end
    // shows that a failing status overrules it.
    endpoints_.answer(kUpdatePath, 500, "false");
    ScopedConfig config{{"updateServerURL", endpoints_.base()}};
    restart();
    // Six includes the first attempt. Settling afterwards would reveal a seventh, and the explicit
    // check then shows that the attempts are used up for this run, not just for one call.
    ASSERT_TRUE(drainUntil([this] { return endpoints_.count() == 6; }));
    settle();
    store().checkUpdate();
    settle();
    EXPECT_EQ(endpoints_.count(), 6u);
    EXPECT_EQ(store().updateState(), -1);
}

TEST_F(UserDataRequestsTest, ADownloadedCrossPromotionListIsStoredAndSaved) {
    const std::string list =
        R"([{"URL":"market://details?id=a","Package":"a","Title":"A","Description":"d"}])";
    endpoints_.answer(kPromotionPath, 200, list);
    ScopedConfig config{{"crossPromotionServerURL", endpoints_.base()}, {"packageName", "com.maker.td"}};
    restart();
    // The parsed list becomes an array only once the reply has been accepted, which makes it the
    // signal to wait for.
    ASSERT_TRUE(drainUntil([] { return UserData::shared().crossPromotion().IsArray(); }));
    std::vector<Received> received = endpoints_.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, kPromotionPath);
    EXPECT_EQ(received[0].body, "pkg=com.maker.td&plt=1");
    EXPECT_EQ(store().get_string("cpromotion"), list);

    // The server now fails, so a list found after this restart can only come from the saved file.
    endpoints_.answer(kPromotionPath, 500, "");
    restart();
    EXPECT_EQ(store().get_string("cpromotion"), list) << "saved, so read at the next start";
    EXPECT_TRUE(store().crossPromotion().IsArray());
}

TEST_F(UserDataRequestsTest, AFailedCrossPromotionRequestKeepsTheStoredCopyAndIsNotRetried) {
    const std::string stored = R"([{"Package":"old"}])";
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    // The first body is valid JSON, so only its status can rule it out. The last one adds four
    // characters of brackets and quotes to a string of the maximum length, so it is over the limit
    // whatever that is.
    const Case cases[] = {
        {"server error", 500, R"([{"Package":"new"}])"},
        {"not JSON", 200, "<html>"},
        {"too deep", 200, std::string(100'000, '[')},
        {"too long", 200, "[\"" + std::string(UserData::kMaxCrossPromotionBytes, 'x') + "\"]"},
    };
    ScopedConfig config{{"crossPromotionServerURL", endpoints_.base()}};
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old list is saved to disk again for each case, because restart() reads the store
        // back from its file.
        store().write_string("cpromotion", stored);
        ASSERT_TRUE(store().save());
        endpoints_.answer(kPromotionPath, c.status, c.body);
        restart();
        ++sent;
        // The count runs on across the cases, so one more request per restart is expected. After
        // settling, the same number shows that there was no retry.
        ASSERT_TRUE(drainUntil([&] { return endpoints_.count() == sent; }));
        settle();
        EXPECT_EQ(endpoints_.count(), sent);
        EXPECT_EQ(store().get_string("cpromotion"), stored);
        ASSERT_TRUE(store().crossPromotion().IsArray());
        EXPECT_STREQ(store().crossPromotion()[0]["Package"].GetString(), "old");
    }
}
