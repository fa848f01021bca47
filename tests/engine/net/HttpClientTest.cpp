/*
 * Runs the HTTP client against a real server on the loopback interface and checks what its
 * completions receive. A request goes out through send(), get() or post(), is answered by a
 * handler on the server's side, and comes back as work on the main queue, which runs when the
 * test's thread drains it. Two atomics are shared with the handlers: one holds slow requests open,
 * the other counts their arrival, so a test can act while requests are known to be in flight.
 * Results land in records owned by the fixture, which must stay in place until their completions
 * have run or been dropped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/MainQueue.h"
#include "engine/net/HttpClient.h"
#include "support/DrainUntil.h"
#include "support/LoopbackServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testing_support::drainUntil;
using testing_support::LoopbackServer;
using namespace std::chrono_literals;

namespace {

// What a completion saw; `response` stays empty for a null response.
struct Outcome {
    // Separates a completion that has not run from one that ran with a null response; `response`
    // is empty in both cases.
    bool called = false;
    std::optional<HttpResponse> response;
    std::thread::id thread;
};

// The returned closure keeps a reference, so the Outcome must not move or die before the
// completion runs. The response is copied, so later checks do not depend on how long the pointer
// stays valid.
engine::HttpCompletion record(Outcome& outcome) {
    return [&outcome](const HttpResponse* response) {
        EXPECT_FALSE(outcome.called) << "completion ran twice";
        outcome.called = true;
        outcome.thread = std::this_thread::get_id();
        if (response) outcome.response = *response;
    };
}

class HttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        auto& http = server_.server();
        http.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hi", "text/plain");
        });
        // Replies with body|X-Token|Content-Type. A missing header leaves its field empty, as in
        // "v=9&p=a||application/x-www-form-urlencoded".
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                req.body + "|" + req.get_header_value("X-Token") + "|" + req.get_header_value("Content-Type"),
                "text/plain");
        });
        http.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("nope", "text/plain");
        });
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the wait, so waitForSlowRequests() can tell that the request is being
            // held. The ten-second limit lets the handler return even if `released_` is never set.
            ++slowArrived_;
            auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!released_ && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(2ms);
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server_.start());
    }
    // Order matters: open the slow handlers, destroy the test's own client, then shut down the
    // shared one, which outlives the fixture. The last drain runs what is still queued while the
    // outcomes it writes to exist.
    void TearDown() override {
        // Handlers must return before the server can stop.
        released_ = true;
        client_.reset();
        HttpClient::shared().shutdown();
        engine::MainQueue::shared().drain();
    }

    // Outlives every completion the test started, even when an assertion ends the test early.
    Outcome& outcome() { return outcomes_.emplace_back(); }

    // True for an empty list, so it says something only after the outcomes have been added.
    bool allCalled() const {
        return std::all_of(outcomes_.begin(), outcomes_.end(), [](const Outcome& o) { return o.called; });
    }

    // Blocks without draining the main queue, so no completion runs during the wait. Returns false
    // if the requests have not arrived within ten seconds.
    bool waitForSlowRequests(int count) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (slowArrived_ < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return slowArrived_ >= count;
    }

    // Members are destroyed in reverse order, so the flags outlive the server whose handlers read
    // them, and the outcomes outlive the client that reports into them.
    std::atomic<bool> released_{false};
    std::atomic<int> slowArrived_{0};
    LoopbackServer server_;
    // A deque, because emplace_back() leaves references to existing elements valid; a growing
    // vector would move them away from the completions that point at them.
    std::deque<Outcome> outcomes_;
    std::unique_ptr<HttpClient> client_ = std::make_unique<HttpClient>();
};

TEST_F(HttpClientTest, RepliesCarryStatusBodyAndSuccess) {
    // The length is given because the data holds a zero byte; built from the bare literal, the
    // string would stop after "a".
    const std::string binary("a\0b\xff", 4);
    struct Case {
        const char* name;
        HttpRequest::Method method;
        std::string path;
        std::string body;
        std::vector<std::string> headers;
        bool succeeded;
        int status;
        std::string replyBody;
    };
    // A POST without a Content-Type header is sent as form data, and a header from the caller
    // replaces that, as in "post large". Replies such as 404 and 500 do not count as success, yet
    // still deliver their status and body.
    const Case cases[] = {
        {"get", HttpRequest::Method::Get, "/hello", "", {}, true, 200, "hi"},
        {"post form",
         HttpRequest::Method::Post,
         "/echo",
         "v=9&p=a",
         {},
         true,
         200,
         "v=9&p=a||application/x-www-form-urlencoded"},
        {"post bytes and header",
         HttpRequest::Method::Post,
         "/echo",
         binary,
         {"X-Token: t1"},
         true,
         200,
         binary + "|t1|application/x-www-form-urlencoded"},
        {"post large",
         HttpRequest::Method::Post,
         "/echo",
         std::string(300000, 'z'),
         {"Content-Type: application/octet-stream"},
         true,
         200,
         std::string(300000, 'z') + "||application/octet-stream"},
        {"empty post",
         HttpRequest::Method::Post,
         "/echo",
         "",
         {},
         true,
         200,
         "||application/x-www-form-urlencoded"},
        {"not found", HttpRequest::Method::Get, "/status/404", "", {}, false, 404, "nope"},
        {"server error", HttpRequest::Method::Get, "/status/500", "", {}, false, 500, "nope"},
        {"no route", HttpRequest::Method::Get, "/nowhere", "", {}, false, 404, ""},
    };
    // The requests are sent without waiting for one another. outcome() appends in the same order,
    // so outcomes_[i] belongs to cases[i] whichever reply arrives first.
    for (const Case& c : cases)
        client_->send({c.method, server_.url(c.path), c.body, c.headers, record(outcome())});
    ASSERT_TRUE(drainUntil([&] { return allCalled(); }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Outcome& o = outcomes_[i];
        ASSERT_TRUE(o.response) << c.name;
        EXPECT_EQ(o.thread, std::this_thread::get_id()) << c.name;
        EXPECT_EQ(o.response->succeeded, c.succeeded) << c.name;
        EXPECT_EQ(o.response->statusCode, c.status) << c.name;
        EXPECT_EQ(o.response->body, c.replyBody) << c.name;
        // The error text is empty exactly when the request succeeded, so a 404 carries one too.
        EXPECT_EQ(o.response->error.empty(), c.succeeded) << c.name << ": " << o.response->error;
    }
}

TEST_F(HttpClientTest, CompletionWaitsForTheMainQueue) {
    Outcome& done = outcome();
    client_->get(server_.url("/hello"), record(done));
    EXPECT_FALSE(done.called) << "never inside the call";
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Watches pending() instead of draining, since a drain would run the very completion that must
    // be shown to wait.
    while (engine::MainQueue::shared().pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(done.called) << "finished, but not delivered before a drain";
    engine::MainQueue::shared().drain();
    EXPECT_TRUE(done.called);

    Outcome& unusable = outcome();
    client_->get("", record(unusable));
    EXPECT_FALSE(unusable.called) << "even a request that cannot be made answers later";
    ASSERT_TRUE(drainUntil([&] { return unusable.called; }));
    EXPECT_FALSE(unusable.response) << "an empty URL gives a null response";
}

TEST_F(HttpClientTest, TransportFailuresGiveFailedResponses) {
    int closedPort;
    {
        // Starting and then destroying a server yields a port number on which nothing should be
        // listening any more.
        LoopbackServer gone;
        ASSERT_TRUE(gone.start());
        closedPort = gone.port();
    }
    // The first value limits connecting, the second the whole request. The slow handler holds its
    // reply for up to ten seconds, so the 300 ms limit is what ends that request.
    client_->setTimeouts(1000ms, 300ms);
    Outcome& refused = outcome();
    Outcome& timedOut = outcome();
    Outcome& badScheme = outcome();
    Outcome& badHost = outcome();
    client_->get("http://127.0.0.1:" + std::to_string(closedPort) + "/hello", record(refused));
    client_->get(server_.url("/slow"), record(timedOut));
    // Unlike an empty URL, an unsupported scheme or a malformed host gives a response object, with
    // status 0 and an error text.
    client_->get("file:///etc/hostname", record(badScheme));
    client_->get("http://[::1/", record(badHost));
    ASSERT_TRUE(drainUntil([&] { return allCalled(); }));
    released_ = true;
    for (const Outcome* o : {&refused, &timedOut, &badScheme, &badHost}) {
        ASSERT_TRUE(o->response);
        EXPECT_FALSE(o->response->succeeded);
        EXPECT_EQ(o->response->statusCode, 0);
        EXPECT_TRUE(o->response->body.empty());
        EXPECT_FALSE(o->response->error.empty());
    }
    EXPECT_NE(timedOut.response->error.find("timed out"), std::string::npos) << timedOut.response->error;
    EXPECT_EQ(client_->totalTimeout(), 300ms);
    EXPECT_EQ(client_->connectTimeout(), 1000ms);
}

TEST_F(HttpClientTest, ManyRequestsInFlight) {
    constexpr int kCount = 64;
    // Adds the outcomes up front, because growing the deque from two threads would be a data race.
    // The senders then just index it, one taking 0 to 31 and the other 32 to 63.
    for (int i = 0; i < kCount; ++i) outcome();
    // Half from the main thread, half from another: send() may be called from anywhere.
    auto sendRange = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            client_->post(server_.url("/echo"), std::to_string(i), record(outcomes_[i]));
    };
    std::thread other(sendRange, kCount / 2, kCount);
    sendRange(0, kCount / 2);
    other.join();
    ASSERT_TRUE(drainUntil([&] { return allCalled(); }));
    for (int i = 0; i < kCount; ++i) {
        const auto& response = outcomes_[i].response;
        ASSERT_TRUE(response);
        EXPECT_TRUE(response->succeeded) << i << ": " << response->error;
        // The echo starts with the request's own number, so reply 7 reads "7||..." and the part
        // before the first bar shows that replies were not mixed up.
        EXPECT_EQ(response->body.substr(0, response->body.find('|')), std::to_string(i));
    }
}

TEST_F(HttpClientTest, ShutdownCancelsWhatIsInFlightAndTheClientStartsAgain) {
    for (int i = 0; i < 3; ++i) client_->get(server_.url("/slow"), record(outcome()));
    // Makes sure the server is holding the three requests, so the shutdown meets them in flight
    // and not before they were sent.
    ASSERT_TRUE(waitForSlowRequests(3));
    client_->shutdown();
    EXPECT_FALSE(outcomes_[0].called) << "delivered through the queue only";
    // A single drain is enough: the cancelled completions are already queued when shutdown()
    // returns.
    engine::MainQueue::shared().drain();
    for (const Outcome& o : outcomes_) {
        ASSERT_TRUE(o.called);
        ASSERT_TRUE(o.response);
        EXPECT_FALSE(o.response->succeeded);
        EXPECT_EQ(o.response->error, "cancelled");
    }
    released_ = true;

    Outcome& again = outcome();
    // No restart call is needed; the next request brings the client back into service.
    client_->get(server_.url("/hello"), record(again));
    ASSERT_TRUE(drainUntil([&] { return again.called; }));
    ASSERT_TRUE(again.response);
    EXPECT_TRUE(again.response->succeeded);
    client_->shutdown();
    // A repeated shutdown with nothing running must do no harm.
    client_->shutdown();
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingCompletions) {
    Outcome& dropped = outcome();
    client_->get(server_.url("/slow"), record(dropped));
    ASSERT_TRUE(waitForSlowRequests(1));
    // Destruction differs from shutdown(): the completion is dropped, not delivered as
    // "cancelled", so the drain below finds nothing to run for it.
    client_.reset();
    released_ = true;
    engine::MainQueue::shared().drain();
    EXPECT_FALSE(dropped.called);
}

TEST_F(HttpClientTest, SharedClientServesTheGame) {
    Outcome& done = outcome();
    HttpClient::shared().post(server_.url("/echo"), "pkg=x&plt=1", record(done));
    ASSERT_TRUE(drainUntil([&] { return done.called; }));
    ASSERT_TRUE(done.response);
    EXPECT_EQ(done.response->statusCode, 200);
    EXPECT_EQ(done.response->body, "pkg=x&plt=1||application/x-www-form-urlencoded");
}

}  // namespace
