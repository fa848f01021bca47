#include "framework/core/DescriptionScanner.h"

#include <cstring>

namespace {

constexpr std::array<std::uint8_t, 256> kinds() {
    enum : std::uint8_t { kSpace = 1, kNameStart = 2, kNameChar = 4, kEndsValue = 8 };
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        std::uint8_t k = 0;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') k |= kSpace;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80)
            k |= kNameStart | kNameChar;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') k |= kNameChar;
        // The quotes, and what a parser would change or refuse in a value.
        if (c == '"' || c == '\'' || c == '&' || c == '<' || c == '\t' || c == '\n' || c == '\r' || c == 0)
            k |= kEndsValue;
        if (c == '#') k |= kEndsValue;  // to see "##"
        table[std::size_t(c)] = k;
    }
    return table;
}

}  // namespace

const std::array<std::uint8_t, 256> DescriptionScanner::kKinds = kinds();

void DescriptionScanner::restore(char* text, std::size_t size) {
    char* p = text;
    char* end = text + size;
    if (startsWith(p, end, "<?xml")) {
        p = static_cast<char*>(memmem(p, size, "?>", 2));
        if (!p) return;
    }
    while (p < end) {
        p = static_cast<char*>(std::memchr(p, '<', std::size_t(end - p)));
        if (!p) return;
        if (startsWith(p, end, "<!--")) {
            p = static_cast<char*>(memmem(p + 4, std::size_t(end - p - 4), "-->", 3));
            if (!p) return;
            p += 3;
            continue;
        }
        ++p;
        if (p >= end || !nameStart(*p)) continue;  // an end tag or the declaration: nothing was written there
        while (nameChar(*p)) ++p;
        // The attributes, each name space* '=' space* quote value 0.
        for (;;) {
            while (p < end && space(*p)) ++p;
            if (p >= end || !nameStart(*p)) break;
            while (nameChar(*p)) ++p;
            while (space(*p)) ++p;
            ++p;  // '='
            while (space(*p)) ++p;
            const char quote = *p++;
            while (p < end && *p) ++p;
            if (p >= end) return;
            *p++ = quote;
        }
    }
}

// The declaration is skipped as a parser skips it; only at the very start.
bool DescriptionScanner::declaration() {
    if (!startsWith(at_, end_, "<?xml") || at_ + 5 >= end_ || !(space(at_[5]) || at_[5] == '?')) return true;
    const char* close = static_cast<const char*>(memmem(at_, std::size_t(end_ - at_), "?>", 2));
    if (!close || std::memchr(at_, 0, std::size_t(close - at_))) return false;
    at_ = const_cast<char*>(close) + 2;
    return true;
}

// White space and comments, between the declaration, the root and the end.
bool DescriptionScanner::misc() {
    for (;;) {
        while (at_ < end_ && space(*at_)) ++at_;
        if (at_ + 1 < end_ && at_[0] == '<' && at_[1] == '!') {
            if (!comment()) return false;
            continue;
        }
        return true;
    }
}

// At "<!": a comment only.
bool DescriptionScanner::comment() {
    if (!startsWith(at_, end_, "<!--")) return false;
    const char* close = static_cast<const char*>(memmem(at_ + 4, std::size_t(end_ - at_ - 4), "-->", 3));
    if (!close || std::memchr(at_, 0, std::size_t(close - at_))) return false;
    at_ = const_cast<char*>(close) + 3;
    return true;
}

// At "</": the end of the element open last, by the same name.
bool DescriptionScanner::endTag() {
    at_ += 2;
    if (at_ >= end_ || !nameStart(*at_)) return false;
    const char* tag = at_;
    while (at_ < end_ && nameChar(*at_)) ++at_;
    if (at_ >= end_) return false;
    const Open& open = open_.back();
    if (std::size_t(at_ - tag) != open.size || std::memcmp(tag, open.tag, open.size) != 0) return false;
    open_.pop_back();
    while (at_ < end_ && space(*at_)) ++at_;
    if (at_ >= end_ || *at_ != '>') return false;
    ++at_;
    return true;
}
