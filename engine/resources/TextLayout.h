#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// How a label's text is laid out and rendered. Effects are drawn by TrueType rendering; bitmap
// fonts use only the layout part. Offsets are in design units, y up.
struct TextStyle {
    // Lines wrap at this width; 0 wraps only at '\n'. A nonzero dimensions.width wraps there too.
    float maxWidth = 0;
    // The box the text is aligned in; a zero side follows the text.
    Size dimensions;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    Color4B color{255, 255, 255, 255};

    bool outline = false;
    Color4B outlineColor{0, 0, 0, 255};
    int outlineWidth = 1;

    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 255};
    Vec2 shadowOffset{2, -2};
    int shadowBlur = 0;

    bool glow = false;
    Color4B glowColor{255, 255, 255, 255};

    float wrapWidth() const { return dimensions.width > 0 ? dimensions.width : maxWidth; }
};

// What the text renderer supports: boxes and wrap widths up to kMaxTextExtent design units, shadow
// offsets up to kMaxShadowOffset either way, so that every picture it draws stays a picture it can
// hold. Labels clamp what they are given (infinities included; NaN counts as 0) before any of it
// becomes a pixel count.
inline constexpr float kMaxTextExtent = 8192;
inline constexpr float kMaxShadowOffset = 256;
float clampTextExtent(float value);
Vec2 clampShadowOffset(Vec2 offset);
Size clampTextBox(Size box);

// A line as a byte range of the text, without its break character and trailing spaces.
struct TextLine {
    std::size_t begin = 0, end = 0;
    float width = 0;
};

// The code point at `pos` (advancing it); malformed bytes read as U+FFFD one byte at a time.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

// Greedy wrapping: breaks at '\n', then before a word that would pass `maxWidth` (when > 0), and
// inside a word that alone is wider. `measure` gives the width of a piece of one line.
std::vector<TextLine> breakLines(std::string_view text, float maxWidth,
                                 const std::function<float(std::string_view)>& measure);

// The box of wrapped text: the widest line by `lineHeight` per line, with the style's fixed
// dimensions taking precedence on each axis that sets one.
Size measureLines(const std::vector<TextLine>& lines, float lineHeight, const TextStyle& style);

}  // namespace engine
