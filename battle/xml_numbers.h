#pragma once

#include <charconv>

#include <pugixml.hpp>

// A number attribute as pugixml reads it (leading blanks and "+" allowed, unreadable text is 0,
// a missing or empty attribute the fallback), without the C library's locale-aware strtod: maps
// hold thousands of them.
inline float xmlFloat(pugi::xml_attribute attribute, float fallback) {
    const char* text = attribute.value();
    if (!*text) return fallback;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (*text == '+') ++text;
    float value = 0;
    const char* end = text;
    while (*end) ++end;
    if (std::from_chars(text, end, value).ec != std::errc()) return 0;
    return value;
}
