#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// Reads a description's text without building a document, for the plain form nearly every
// description has: elements, attributes in quotes with no escapes and no line breaks, comments,
// white space between, an XML declaration first. It tells a handler of each element and attribute
// as it reads them, so that what it reads is used while it is still in the cache. Anything else
// (escapes, CDATA, doctypes, processing instructions, text outside the root, a fault) makes scan()
// false, with the text as it was, and the caller parses the text the usual way, which then
// decides; the handler must then forget what it was told. What the scanner does accept reads the
// same as a parser reads it.
// Like a parser reading in place, it ends every attribute value with a zero byte written into the
// text (in place of its closing quote), so that values are terminated as a parsed document's are.
// Names are not: they end at the first byte that cannot be in a name.
//
// The handler:
//   void open(std::string_view tag, std::uint32_t offset);  // a start tag; offset of its first letter
//   void attribute(std::string_view name, std::string_view value, bool macro);  // macro: holds "##"
//   void opened();  // its attributes are all told
//   void close();   // the end of the element opened last (at once for one closed in its start tag)
class DescriptionScanner {
public:
    // False when the text is not of the plain form, with the text as it was. The text ends with
    // a zero byte at text[size], as a string's does.
    template <class Handler>
    static bool scan(char* text, std::size_t size, Handler& handler) {
        DescriptionScanner scanner(text, size);
        if (scanner.scanText(handler)) return true;
        restore(text, std::size_t(scanner.punched_ - text));
        return false;
    }
    // A text that scan() accepted, as it was before: the bytes it wrote are put back. Only the
    // first `size` bytes are looked at.
    static void restore(char* text, std::size_t size);

    // The length of a name the scanner read: up to the first byte that cannot be in one.
    static std::size_t nameLength(const char* name) {
        std::size_t n = 0;
        while (nameChar(name[n])) ++n;
        return n;
    }

private:
    // What each byte is to the scanner, looked up once per byte.
    enum : std::uint8_t { kSpace = 1, kNameStart = 2, kNameChar = 4, kEndsValue = 8 };
    static const std::array<std::uint8_t, 256> kKinds;

    static bool is(char c, std::uint8_t kind) { return kKinds[static_cast<unsigned char>(c)] & kind; }
    static bool space(char c) { return is(c, kSpace); }
    static bool nameStart(char c) { return is(c, kNameStart); }
    static bool nameChar(char c) { return is(c, kNameChar); }
    static bool startsWith(const char* at, const char* end, std::string_view prefix) {
        return std::size_t(end - at) >= prefix.size() && std::memcmp(at, prefix.data(), prefix.size()) == 0;
    }

    struct Open {
        const char* tag;
        std::uint32_t size;
    };

    DescriptionScanner(char* text, std::size_t size)
        : begin_(text), at_(text), end_(text + size), punched_(text), size_(size) {}

    bool declaration();
    bool misc();
    bool comment();
    bool endTag();

    template <class Handler>
    bool scanText(Handler& handler);
    template <class Handler>
    bool startTag(Handler& handler, bool& closed);

    char* begin_;
    char* at_;
    char* end_;
    char* punched_;  // past the last zero byte written
    std::size_t size_;
    std::vector<Open>& open_ = openStack();

    static std::vector<Open>& openStack() {
        // One stack serves every text a thread reads: files are read one at a time.
        static thread_local std::vector<Open> stack;
        stack.clear();
        return stack;
    }
};

template <class Handler>
bool DescriptionScanner::scanText(Handler& handler) {
    static constexpr std::size_t kTooLong = ~std::uint32_t(0);
    if (size_ >= kTooLong || *end_ != 0) return false;
    if (!declaration() || !misc() || at_ == end_ || *at_ != '<') return false;
    for (;;) {
        // At the '<' of a start tag.
        bool closed = false;
        if (!startTag(handler, closed)) return false;
        if (closed) {
            handler.close();
            if (open_.empty()) break;  // a root without content
        }
        // The content up to the next start tag, closing what ends on the way.
        bool more = false;
        while (!more) {
            const char* lt = static_cast<const char*>(std::memchr(at_, '<', std::size_t(end_ - at_)));
            if (!lt || std::memchr(at_, 0, std::size_t(lt - at_))) return false;
            at_ = const_cast<char*>(lt);
            if (at_ + 1 >= end_) return false;
            if (at_[1] == '/') {
                if (!endTag()) return false;
                handler.close();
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

// The loops stop at the zero byte that ends the text, so they need no bound of their own.
template <class Handler>
bool DescriptionScanner::startTag(Handler& handler, bool& closed) {
    char* p = at_ + 1;  // past '<'
    const char* tag = p;
    if (!nameStart(*p)) return false;
    while (nameChar(*++p)) {
    }
    const auto tagSize = std::uint32_t(p - tag);
    handler.open({tag, tagSize}, std::uint32_t(tag - begin_));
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
        const std::string_view name(attributeName, std::size_t(p - attributeName));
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
        *p++ = 0;
        punched_ = p;
        handler.attribute(name, std::string_view(value, std::size_t(p - 1 - value)), macro);
    }
    at_ = p;
    handler.opened();
    if (!closed) open_.push_back({tag, tagSize});
    return true;
}
