#pragma once

#include <charconv>
#include <cstdint>

#include <pugixml.hpp>

// Plain decimals of up to 7 digits ("12", "-0.75", "1366"), the numbers maps are made of, as
// the exact quotient of two floats: both are exact, so the one rounding of the division gives the
// same float as a full parser. False for anything else.
inline bool plainDecimal(const char* text, float& value) {
    static constexpr float kPowers[] = {1, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    bool negative = *text == '-';
    if (negative) ++text;
    std::uint32_t digits = 0;
    int count = 0, decimals = -1;
    bool anyDigit = false;
    for (;; ++text) {
        if (*text >= '0' && *text <= '9') {
            anyDigit = true;
            // Up to 7 digits stay below 2^24, where every integer is a float.
            if (digits != 0 || *text != '0') ++count;
            if (count > 7) return false;
            digits = digits * 10 + std::uint32_t(*text - '0');
            if (decimals >= 0) ++decimals;
        } else if (*text == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (*text || !anyDigit || decimals > 10) return false;
    float result = float(digits) / kPowers[decimals < 0 ? 0 : decimals];
    value = negative ? -result : result;
    return true;
}

// A number attribute as pugixml reads it (leading blanks and "+" allowed, unreadable text is 0,
// a missing or empty attribute the fallback), without the C library's locale-aware strtod: maps
// hold thousands of them.
inline float xmlFloat(pugi::xml_attribute attribute, float fallback) {
    const char* text = attribute.value();
    if (!*text) return fallback;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (*text == '+') ++text;
    float value = 0;
    if (plainDecimal(text, value)) return value;
    const char* end = text;
    while (*end) ++end;
    if (std::from_chars(text, end, value).ec != std::errc()) return 0;
    return value;
}
