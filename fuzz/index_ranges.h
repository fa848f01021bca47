#pragma once

#include <cstdint>
#include <string_view>

// Frame index ranges of the action language ("indexes:a.png,1:8") run as far as they are written:
// descriptions are trusted content, and no limit is guessed for them. A fuzzer that writes
// "0:2000000000" only measures that loop, so inputs whose numbers could ask for more than
// kMaxIndexedFrames frames are left out. Macro delimiters and white space vanish before parsing
// and may join digits, so both are ignored here: the sum of the digit runs is an upper bound.
constexpr std::int64_t kMaxIndexedFrames = 100000;

inline bool asksForHugeIndexRanges(std::string_view text) {
    std::int64_t total = 0, run = 0;
    for (char c : text) {
        if (c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c >= '0' && c <= '9') {
            run = run * 10 + (c - '0');
            if (run > kMaxIndexedFrames) return true;
            continue;
        }
        total += run;
        run = 0;
        if (total > kMaxIndexedFrames) return true;
    }
    return total + run > kMaxIndexedFrames;
}
