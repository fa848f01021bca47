#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

// A real HTTP server on 127.0.0.1 and a free port, serving from its own thread. Register routes
// on server() before start(); the destructor stops the server and waits for its handlers, so a
// handler that blocks must be released first.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    // Returns once requests are accepted; false when no port could be bound.
    bool start();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(std::string_view path = "") const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<bool> ended_{false};
};

}  // namespace testing_support
