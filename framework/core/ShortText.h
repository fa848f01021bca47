#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Whether two texts of a few bytes (property names, types, image names) are the same: two loads
// that overlap in the middle cover a text of up to twice their width, with one branch for the
// length instead of one per letter and no library call.
inline bool sameShortText(std::string_view a, std::string_view b) {
    const std::size_t n = b.size();
    if (a.size() != n) return false;
    const char* x = a.data();
    const char* y = b.data();
    auto load = [](const char* at, auto word) {
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    if (n >= 8) {
        if (n > 16) return std::memcmp(x, y, n) == 0;
        return load(x, std::uint64_t()) == load(y, std::uint64_t()) &&
               load(x + n - 8, std::uint64_t()) == load(y + n - 8, std::uint64_t());
    }
    if (n >= 4)
        return load(x, std::uint32_t()) == load(y, std::uint32_t()) &&
               load(x + n - 4, std::uint32_t()) == load(y + n - 4, std::uint32_t());
    // Up to three letters: the first, the middle and the last are all of them.
    return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}

// The length of a text of a few bytes that ends with a zero byte: a loop over the first ones
// beats a library call.
inline std::size_t shortTextLength(const char* text) {
    for (std::size_t i = 0; i < 16; ++i)
        if (text[i] == 0) return i;
    return 16 + std::strlen(text + 16);
}
