#include "framework/core/DescriptionScanner.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// What each byte is to the scanner, looked up once per byte.
enum : std::uint8_t { kSpace = 1, kNameStart = 2, kNameChar = 4, kEndsValue = 8 };

constexpr std::array<std::uint8_t, 256> kinds() {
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

constexpr std::array<std::uint8_t, 256> kKinds = kinds();

bool is(char c, std::uint8_t kind) {
    return kKinds[static_cast<unsigned char>(c)] & kind;
}
bool space(char c) {
    return is(c, kSpace);
}
bool nameStart(char c) {
    return is(c, kNameStart);
}
bool nameChar(char c) {
    return is(c, kNameChar);
}

bool startsWith(const char* at, const char* end, std::string_view prefix) {
    return std::size_t(end - at) >= prefix.size() && std::memcmp(at, prefix.data(), prefix.size()) == 0;
}

}  // namespace

bool DescriptionScanner::scan(char* text, std::size_t size) {
    if (scanText(text, size)) return true;
    refuse();
    return false;
}

// Puts back what the attributes scanned so far wrote, so that the text can be parsed.
void DescriptionScanner::refuse() {
    for (const Attribute& a : attributes_) {
        const_cast<char*>(a.name)[a.nameSize] = a.afterName;
        const_cast<char*>(a.value)[a.valueSize] = a.value[-1];
    }
    elements_.clear();
    attributes_.clear();
}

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
        if (!nameStart(*p)) continue;  // an end tag or the declaration: nothing was written there
        while (nameChar(*p)) ++p;
        // The attributes, each "name" 0 [space* '='] space* quote value 0.
        for (;;) {
            while (space(*p)) ++p;
            if (!nameStart(*p)) break;
            while (nameChar(*p)) ++p;
            char* nameEnd = p++;
            while (space(*p)) ++p;
            if (*p == '=') {
                *nameEnd = ' ';
                ++p;
                while (space(*p)) ++p;
            } else {
                *nameEnd = '=';
            }
            const char quote = *p++;
            while (*p) ++p;
            *p++ = quote;
        }
    }
}

bool DescriptionScanner::scanText(char* text, std::size_t size) {
    elements_.clear();
    attributes_.clear();
    open_.clear();
    if (size >= kNone || text[size] != 0) return false;
    begin_ = at_ = text;
    end_ = text + size;
    // About what descriptions hold per byte.
    elements_.reserve(size / 64);
    attributes_.reserve(size / 12);
    // The declaration is skipped as a parser skips it; only at the very start.
    if (startsWith(at_, end_, "<?xml") && at_ + 5 < end_ && (space(at_[5]) || at_[5] == '?')) {
        const char* close = static_cast<const char*>(memmem(at_, std::size_t(end_ - at_), "?>", 2));
        if (!close || std::memchr(at_, 0, std::size_t(close - at_))) return false;
        at_ = const_cast<char*>(close) + 2;
    }
    if (!misc() || at_ == end_ || *at_ != '<') return false;
    for (;;) {
        // At the '<' of a start tag.
        bool closed = false;
        if (!startTag(closed)) return false;
        if (!closed) open_.push_back({std::uint32_t(elements_.size() - 1), kNone});
        if (open_.empty()) break;  // a root without content
        // The content up to the next start tag, closing what ends on the way.
        bool more = false;
        while (!more) {
            const char* lt = static_cast<const char*>(std::memchr(at_, '<', std::size_t(end_ - at_)));
            if (!lt || std::memchr(at_, 0, std::size_t(lt - at_))) return false;
            at_ = const_cast<char*>(lt);
            if (at_ + 1 >= end_) return false;
            if (at_[1] == '/') {
                if (!endTag(open_.back().element)) return false;
                open_.pop_back();
                if (open_.empty()) break;
            } else if (at_[1] == '!') {
                if (!comment()) return false;
            } else if (nameStart(at_[1])) {
                more = true;
            } else {
                return false;
            }
        }
        if (open_.empty()) break;
    }
    return misc() && at_ == end_;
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

bool DescriptionScanner::name(const char*& start) {
    if (at_ >= end_ || !nameStart(*at_)) return false;
    start = at_;
    while (at_ < end_ && nameChar(*at_)) ++at_;
    return at_ < end_;
}

// The loops stop at the zero byte that ends the text, so they need no bound of their own.
bool DescriptionScanner::startTag(bool& closed) {
    char* p = at_ + 1;  // past '<'
    const char* tag = p;
    if (!nameStart(*p)) return false;
    while (nameChar(*++p)) {
    }
    Element element{};
    element.tag = tag;
    element.tagSize = std::uint32_t(p - tag);
    element.offset = std::uint32_t(tag - begin_);
    element.firstAttribute = std::uint32_t(attributes_.size());
    for (;;) {
        const char* before = p;
        while (space(*p)) ++p;
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p[1] != '>') return false;
            p += 2;
            closed = true;
            break;
        }
        // Attributes are told apart by white space.
        if (p == before || !nameStart(*p)) return false;
        const char* attributeName = p;
        while (nameChar(*++p)) {
        }
        char* nameEnd = p;
        const char afterName = *p;
        while (space(*p)) ++p;
        if (*p != '=') return false;
        ++p;
        while (space(*p)) ++p;
        const char quote = *p;
        if (quote != '"' && quote != '\'') return false;
        char* value = ++p;
        bool macro = false;
        // Escapes and line breaks change a value as a parser reads it: those files are parsed.
        for (;;) {
            while (!is(*p, kEndsValue)) ++p;
            if (*p == quote) break;
            if (*p == '#') {
                macro = macro || p[1] == '#';
            } else if (*p != '"' && *p != '\'') {
                return false;
            }
            ++p;
        }
        *nameEnd = 0;
        *p++ = 0;
        attributes_.push_back({attributeName, value, std::uint32_t(nameEnd - attributeName),
                               std::uint32_t(p - 1 - value), macro, afterName});
    }
    at_ = p;
    element.attributeCount = std::uint32_t(attributes_.size()) - element.firstAttribute;
    auto index = std::uint32_t(elements_.size());
    if (!open_.empty()) {
        Open& parent = open_.back();
        if (parent.lastChild == kNone)
            elements_[parent.element].firstChild = index;
        else
            elements_[parent.lastChild].nextSibling = index;
        parent.lastChild = index;
    }
    elements_.push_back(element);
    return true;
}

// At "</": the end of the open element, by the same name.
bool DescriptionScanner::endTag(std::uint32_t open) {
    at_ += 2;
    const char* tag = nullptr;
    if (!name(tag)) return false;
    const Element& element = elements_[open];
    if (std::size_t(at_ - tag) != element.tagSize || std::memcmp(tag, element.tag, element.tagSize) != 0)
        return false;
    while (at_ < end_ && space(*at_)) ++at_;
    if (at_ >= end_ || *at_ != '>') return false;
    ++at_;
    return true;
}
