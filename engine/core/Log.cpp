/*
 * Passes each line to the installed sink, or to stderr without one, under a mutex that also guards
 * replacing the sink.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
}  // namespace

void Log::write(std::string_view tag, std::string_view line) {
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        // The mutex is held during this call and is not recursive, so a sink must not log or call
        // setSink() itself.
        sink()(tag, line);
        return;
    }
    // The lengths are passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(line.size()), line.data());
}

void Log::format(const char* tag, const char* fmt, ...) {
    char buffer[16384];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    write(tag, buffer);
}

Log::Sink Log::setSink(Sink newSink) {
    std::lock_guard lock(sinkMutex());
    Sink old = std::move(sink());
    sink() = std::move(newSink);
    return old;
}

}  // namespace engine
