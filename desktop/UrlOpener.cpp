/*
 * Accepts http and https addresses, then logs the address or starts the configured program with it
 * as the single argument; true means logged or started, not that a page was shown.
 */
#include "desktop/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace {

constexpr const char* kTag = "desktop";

// The prefix must be in lower case already, as the text alone is converted.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool UrlOpener::isWebAddress(std::string_view url) {
    std::size_t scheme = startsWithNoCase(url, "https://") ? 8 : startsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool UrlOpener::open(const std::string& url) const {
    if (!isWebAddress(url)) {
        engine::Log::format(kTag, "not opening \"%s\": only http and https addresses are opened",
                            url.c_str());
        return false;
    }
    if (program_.empty()) {
        engine::Log::format(kTag, "would open %s", url.c_str());
        return true;
    }
    std::string program = program_;
    std::string address = url;
    char* arguments[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // No shell is involved, so characters such as '&' in the address reach the program unchanged.
    // The error code is the return value, not errno.
    if (int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ)) {
        engine::Log::format(kTag, "cannot open %s: %s: %s", url.c_str(), program_.c_str(),
                            std::strerror(error));
        return false;
    }
    engine::Log::format(kTag, "opening %s with %s", url.c_str(), program_.c_str());
    // Reaped on the side: an opener may wait for the browser it started.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so EINTR means try again.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
