#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The platform log. Lines go to stderr by default; tests and the host may install their own sink.
class Log {
public:
    using Sink = std::function<void(std::string_view tag, std::string_view line)>;

    static void write(std::string_view tag, std::string_view line);
    // printf-style; the line is cut at 16 KiB rather than overflowing.
    static void format(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Returns the previous sink; an empty sink restores stderr.
    static Sink setSink(Sink sink);
};

}  // namespace engine
