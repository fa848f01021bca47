/*
 * Two independent outputs: a formatted message to the engine log with repeats dropped, and a raw
 * append to a file.
 */
#include "app/core/logging.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"

namespace {
constexpr std::size_t kMaxMessage = 16381;
}

void log_once(const char* format, ...) {
    char buffer[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return;
    // vsnprintf returns the length before cutting, so it is capped to what the buffer really
    // holds.
    std::string_view message(buffer, std::min(std::size_t(length), kMaxMessage));

    static std::mutex mutex;
    static std::unordered_set<std::string> logged;
    {
        // The lock guards only the set; the write below runs outside it.
        std::lock_guard lock(mutex);
        if (!logged.emplace(message).second) return;
    }
    engine::Log::write("game", message);
}

void fileLog(std::string_view text) {
    // Binary append: the bytes go in unchanged and no line end is added.
    std::FILE* file = std::fopen("log.txt", "ab");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}
