#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

// Asynchronous HTTP and HTTPS over libcurl. Requests start in the order they were sent, many at
// a time (up to six connections per host; more wait in line), on one worker thread that starts
// with the first request. Every completion is posted to MainQueue, so it runs on the main thread
// at a later drain, never inside send().
//
// Stopping (shutdown() or destruction) aborts what is in flight. shutdown() still delivers a
// failed response ("cancelled") for each aborted request at the next drain; the destructor runs
// at process exit and drops them. A request sent after shutdown() starts the worker again.
class HttpClient {
public:
    static HttpClient& shared();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Callable from any thread.
    void send(HttpRequest request);
    void get(std::string url, HttpCompletion completion, std::vector<std::string> headers = {});
    void post(std::string url, std::string body, HttpCompletion completion,
              std::vector<std::string> headers = {});

    // Apply to requests sent afterwards. Defaults: 10 s to connect, 30 s in all. Zero means no limit.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    std::chrono::milliseconds connectTimeout() const;
    std::chrono::milliseconds totalTimeout() const;

    // Aborts every request and joins the worker; returns when it has stopped.
    void shutdown();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
