#include "support/LoopbackServer.h"

#include <chrono>

namespace testing_support {

LoopbackServer::LoopbackServer() {
    // One request per connection: a kept-alive connection would hold one of the server's few
    // threads idle and starve the others when many clients connect at once.
    server_.set_keep_alive_max_count(1);
}

LoopbackServer::~LoopbackServer() {
    stop();
}

bool LoopbackServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        ended_ = true;
    });
    // stop() only works once the accept loop runs.
    while (!server_.is_running() && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !ended_;
}

void LoopbackServer::stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace testing_support

// The packaged cpp-httplib is not built with ThreadSanitizer, so the sanitizer cannot see how its
// worker threads synchronise (their lazily built statics look like races); its own code is
// trusted, everything of ours is still checked.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcpp-httplib.so\n";
}
