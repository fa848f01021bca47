/*
 * Turns UTF-8 text into lines that fit a width, and lines into a box, with the caller supplying
 * the measuring function. Wrapping works on byte offsets into the caller's text and steps by code
 * point just where a word must be cut. The resulting lines carry their widths, from which the box
 * is computed. Separate clamps bound extents and offsets before they reach pixel arithmetic.
 */
#include "engine/resources/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {
// NaN fails every comparison, so it lands on 0.
float clampTo(float value, float low, float high) {
    return value >= low ? (value <= high ? value : high) : (value < low ? low : 0.f);
}
}  // namespace

float clampTextExtent(float value) {
    return clampTo(value, 0, kMaxTextExtent);
}

Vec2 clampShadowOffset(Vec2 offset) {
    return {clampTo(offset.x, -kMaxShadowOffset, kMaxShadowOffset),
            clampTo(offset.y, -kMaxShadowOffset, kMaxShadowOffset)};
}

Size clampTextBox(Size box) {
    return {clampTextExtent(box.width), clampTextExtent(box.height)};
}

// `pos` must be below text.size(), since the lead byte is read before any length check.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return length == 1 ? lead : 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For C3 A9 the length is 2, C3 & 1F gives 3, and the
    // loop then makes (3 << 6) | 29 = E9, all in hexadecimal but the shift.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    pos += length;
    return code;
}

std::vector<TextLine> breakLines(std::string_view text, float maxWidth,
                                 const std::function<float(std::string_view)>& measure) {
    std::vector<TextLine> lines;
    // Trailing spaces are cut before measuring, so they do not shift centred or right-aligned
    // lines.
    auto close = [&](std::size_t begin, std::size_t end) {
        while (end > begin && text[end - 1] == ' ') --end;
        lines.push_back({begin, end, end > begin ? measure(text.substr(begin, end - begin)) : 0.f});
    };
    std::size_t paragraph = 0;
    // The `<=` lets the text after a final '\n' count as a paragraph: "a\n" gives two lines, the
    // second empty, and an empty text gives one empty line.
    while (paragraph <= text.size()) {
        std::size_t stop = text.find('\n', paragraph);
        if (stop == std::string_view::npos) stop = text.size();
        std::size_t lineBegin = paragraph;
        std::size_t pos = paragraph;
        while (maxWidth > 0 && pos < stop) {
            // The next word with the spaces before it.
            std::size_t wordEnd = pos;
            while (wordEnd < stop && text[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < stop && text[wordEnd] != ' ') ++wordEnd;
            // The whole line so far is measured, not the sum of its words. At 10 units a character
            // and a maxWidth of 50, "aa bb cc" fits "aa bb" at exactly 50, then breaks before "cc"
            // because 80 is too wide.
            if (measure(text.substr(lineBegin, wordEnd - lineBegin)) <= maxWidth) {
                pos = wordEnd;
                continue;
            }
            if (pos > lineBegin) {
                close(lineBegin, pos);
                while (pos < stop && text[pos] == ' ') ++pos;
                lineBegin = pos;
                continue;
            }
            // A word wider than the line: cut it between code points, at least one per line.
            std::size_t cut = pos, next = pos;
            // The first code point is taken unmeasured; otherwise a width narrower than one
            // character would leave `pos` in place and loop forever.
            decodeUtf8(text, next);
            cut = next;
            while (next < wordEnd) {
                std::size_t after = next;
                decodeUtf8(text, after);
                if (measure(text.substr(lineBegin, after - lineBegin)) > maxWidth) break;
                cut = next = after;
            }
            close(lineBegin, cut);
            pos = lineBegin = cut;
        }
        // A wrap that used up the paragraph leaves no empty line behind.
        if (lineBegin < stop || lineBegin == paragraph) close(lineBegin, stop);
        paragraph = stop + 1;
    }
    return lines;
}

// No lines give a zero box apart from the fixed sides. Three lines, the widest 80, at a lineHeight
// of 20 give 80x60, or 100x60 with dimensions.width at 100.
Size measureLines(const std::vector<TextLine>& lines, float lineHeight, const TextStyle& style) {
    Size box;
    for (const TextLine& line : lines) box.width = std::max(box.width, line.width);
    box.height = lineHeight * float(lines.size());
    if (style.dimensions.width > 0) box.width = style.dimensions.width;
    if (style.dimensions.height > 0) box.height = style.dimensions.height;
    return box;
}

}  // namespace engine
