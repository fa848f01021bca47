/*
 * Reads numbers, points, sizes, rectangles, colors, blend functions and stretch rules from texts,
 * and writes many of them back. Sizes and rectangles go through strToPoint to readPoint, which
 * resolves offsets and prefixes by recursion and leaves the numbers to readNumberOrRange and
 * readNumber. Malformed text raises no error: a reader uses the part it understands or falls back
 * to a default, and only strToPointStrict reports a bad text. Ranges draw from the process-wide
 * lrand48 state, so one text can give a new value at each reading. The strTo and toStr
 * specializations pick the conversion by type.
 */
#include "app/core/conversions.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/core/ParamCollection.h"
#include "app/core/engine_access.h"

namespace {

// Ranges and point prefixes nest by recursion; texts from outside may nest without end, so past
// this depth a part reads as 0.
constexpr int kMaxNesting = 16;

// The span from tab to carriage return also holds line feed, vertical tab and form feed. Unlike
// std::isspace, this accepts a negative char and does not depend on the locale.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The strtoll rules, saturating instead of overflowing.
std::int64_t readInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate as a negative number: its range holds INT64_MIN.
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        // Tests for overflow before the multiplication, since signed overflow is undefined.
        // Division rounds toward zero, which makes the bound exact: at -922337203685477580 a digit
        // 8 still fits and gives INT64_MIN, while for a digit 9 the bound is -922337203685477579
        // and the value saturates.
        if (value < (INT64_MIN + digit) / 10) {
            value = INT64_MIN;
            while (i < text.size() && isDigit(text[i])) ++i;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    // INT64_MIN has no positive counterpart, so "9223372036854775808" becomes INT64_MAX instead of
    // overflowing in the negation.
    return value == INT64_MIN ? INT64_MAX : -value;
}

// What was read and where it stood, so that a caller can tell a real 0 from a text without a
// number and notice bytes left over.
struct Number {
    float value = 0;
    std::size_t begin = 0;  // first byte of the number after white space
    std::size_t end = 0;    // one past its last byte; equal to begin when there is no number
    // Set for a value too large for a float, not for one too small, which reads as 0.
    bool overflow = false;
};

// A decimal number as stream extraction reads it: white space, sign, digits with an optional
// fraction and exponent; no hexadecimal, "inf" or "nan". Out of range gives the largest float.
Number readNumber(std::string_view text) {
    Number number;
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    number.begin = number.end = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t mantissa = i;
    std::size_t digits = 0;
    // Decimal exponent of the leading digit, to tell overflow from underflow.
    long long magnitude = 0;
    bool seenNonZero = false;
    // The digits as one integer while they fit, for the short numbers content is made of.
    std::uint64_t whole = 0;
    std::size_t fractionDigits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        // Nineteen decimal digits always fit in 64 bits. Later digits are counted but not
        // gathered, so `whole` may be used only while `digits` is below the limit.
        if (digits < 19) whole = whole * 10 + std::uint64_t(text[i] - '0');
        if (seenNonZero)
            ++magnitude;
        else if (text[i] != '0')
            seenNonZero = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i, ++digits, ++fractionDigits) {
            if (digits < 19) whole = whole * 10 + std::uint64_t(text[i] - '0');
            if (!seenNonZero) {
                // Each zero between the point and the first other digit lowers the exponent, and
                // so does that digit itself: "0.05" ends at -2, as 5e-2, while "250" ends at 2.
                --magnitude;
                if (text[i] != '0') seenNonZero = true;
            }
        }
    }
    // A lone sign or point is no number: end still equals begin, although i has moved on.
    if (digits == 0) return number;
    std::size_t end = i;
    // Both operands are exact floats and the quotient is rounded once in double, which has more
    // than twice float's precision, so rounding it to float gives the correctly rounded result.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    bool hasExponent = i < text.size() && (text[i] == 'e' || text[i] == 'E');
    // These limits keep both operands exact: a float holds every integer up to 2^24, and 5^10 =
    // 9765625 fits its 24 bits while 5^11 does not. "1.25" becomes 125 / 100.
    if (!hasExponent && digits < 19 && whole <= (1u << 24) && fractionDigits <= 10) {
        float value = float(double(whole) / kPowersOfTen[fractionDigits]);
        number.end = end;
        number.value = negative ? -value : value;
        return number;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        // An 'e' without digits after it is not part of the number: "2em" reads as 2 and ends
        // before the 'e'.
        if (j < text.size() && isDigit(text[j])) {
            long long exponent = 0;
            // Growth stops at seven digits, which is far outside float's range and cannot overflow
            // the counter; the remaining digits are still consumed.
            for (; j < text.size() && isDigit(text[j]); ++j)
                if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0');
            magnitude += negativeExponent ? -exponent : exponent;
            end = j;
        }
    }
    number.end = end;
    float value = 0;
    // Starts after the sign, because from_chars does not accept a '+'; the sign is put back below.
    auto [ptr, error] = std::from_chars(text.data() + mantissa, text.data() + end, value);
    // from_chars reports too large and too small alike and leaves `value` untouched, so the
    // magnitude decides: "1e50" gives FLT_MAX, "1e-60" gives 0.
    if (error == std::errc::result_out_of_range) {
        number.overflow = seenNonZero && magnitude > 0;
        value = number.overflow ? FLT_MAX : 0.f;
    }
    number.value = negative ? -value : value;
    return number;
}

// Reads "a..b" as a random number between the two ends, which may stand in either order. The split
// is at the first "..", so in "1..2..4" the upper end is itself drawn from 2..4.
float readNumberOrRange(std::string_view text, int depth) {
    std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) return readNumber(text).value;
    if (depth >= kMaxNesting) return 0;
    float a = readNumberOrRange(text.substr(0, dots), depth + 1);
    float b = readNumberOrRange(text.substr(dots + 2), depth + 1);
    // lrand48 returns 0 to 2^31 - 1, so u stays below 1, though rounding the result to float can
    // still land on b.
    double u = lrand48() / 2147483648.0;
    // The difference is taken in double, where the distance between two extreme floats cannot
    // overflow.
    return float(a + u * (double(b) - a));
}

struct PointPrefix {
    std::string_view name;
    // Result = (fx * W + x * sx, fy * H + y * sy) for the design resolution W x H.
    float fx, fy;
    // When set, the rest of the text is a fraction of the screen and fx and fy go unused: on 1000
    // x 600, "frame:0.5x0.5" is (500, 300). Otherwise the rest is an offset: "righttop:-10x-20" is
    // (990, 580).
    bool scales;
};

// Every name ends in ':', so none is the start of another and the order of the entries does not
// matter.
constexpr PointPrefix kPointPrefixes[] = {
    {"frame:", 0, 0, true},        {"right:", 1, 0, false},         {"top:", 0, 1, false},
    {"righttop:", 1, 1, false},    {"halfbottom:", 0.5f, 0, false}, {"halftop:", 0.5f, 1, false},
    {"lefthalf:", 0, 0.5f, false}, {"righthalf:", 1, 0.5f, false},
};

engine::Vec2 readPoint(std::string_view text, int depth) {
    if (depth >= kMaxNesting) return {};
    // Most points are two plain numbers; one pass finds the 'x' and rules out prefixes, offsets
    // and ranges.
    std::size_t x = std::string_view::npos;
    bool plain = true;
    for (std::size_t i = 0; i < text.size() && plain; ++i) {
        char c = text[i];
        if (c == 'x' && x == std::string_view::npos) x = i;
        // A single point keeps the text plain; only two in a row mark a range. The loop ends at
        // the first sign of a richer form.
        plain = c != ':' && !(c == '.' && i + 1 < text.size() && text[i + 1] == '.');
    }
    if (plain) {
        // A text without an 'x' is the zero point, even if it holds a number, as "5" does.
        if (x == std::string_view::npos) return {};
        return {readNumber(text.substr(0, x)).value, readNumber(text.substr(x + 1)).value};
    }
    // Offsets and prefixes all end in ':'; most points have none, and one scan rules them out.
    if (text.find(':') != std::string_view::npos) {
        // Offsets are split off before prefixes are tried, so that each side has its own prefix.
        // On 1000 x 600, "frame:0.5x0.5add:10x0" is (500, 300) + (10, 0); with the prefix taken
        // first, the 10 would be scaled by the screen too.
        std::size_t add = text.find("add:");
        if (add != std::string_view::npos)
            return readPoint(text.substr(0, add), depth + 1) + readPoint(text.substr(add + 4), depth + 1);
        for (const PointPrefix& prefix : kPointPrefixes) {
            if (!text.starts_with(prefix.name)) continue;
            // The rest is a full point text, so it may hold ranges or a further prefix:
            // "right:top:0x0" is the top right corner.
            engine::Vec2 p = readPoint(text.substr(prefix.name.size()), depth + 1);
            engine::Size screen = designResolution();
            if (prefix.scales) return {p.x * screen.width, p.y * screen.height};
            return {prefix.fx * screen.width + p.x, prefix.fy * screen.height + p.y};
        }
    }
    // Searched again because the scan above may have stopped before the 'x', as it does at the
    // ".." of "1..3x5".
    x = text.find('x');
    if (x == std::string_view::npos) return {};
    // Ranges count their depth from 0 again; they never call readPoint, so recursion stays
    // bounded. The braces fix the order of evaluation: x draws its random number before y.
    return {readNumberOrRange(text.substr(0, x), 0), readNumberOrRange(text.substr(x + 1), 0)};
}

// Bytes that are not hexadecimal digits end a pair early; an empty pair reads as 0.
std::uint8_t readHexPair(std::string_view text, std::size_t pair) {
    // Also the result when the text is too short to hold this pair. A pair with one digit is not
    // widened: "f" gives 15, not 255.
    unsigned value = 0;
    for (std::size_t i = pair * 2; i < text.size() && i < pair * 2 + 2; ++i) {
        char c = text[i];
        unsigned digit;
        if (isDigit(c))
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            break;
        value = value * 16 + digit;
    }
    return std::uint8_t(value);
}

template <class... Args>
std::string format(const char* pattern, Args... args) {
    char buffer[96];
    // snprintf returns the full length even when it had to cut the text, so a longer result is
    // written again into a string of the right size. The extra byte passed there is the terminator
    // that std::string keeps behind its characters.
    int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
    if (length < 0) return {};
    if (std::size_t(length) < sizeof buffer) return std::string(buffer, std::size_t(length));
    std::string text(std::size_t(length), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

}  // namespace

int strToInt(std::string_view text) {
    std::int64_t value = readInteger(text);
    // Saturates rather than wraps: "3000000000" gives 2147483647. Reading stops at the first byte
    // that is no digit, so "2.9" gives 2 and a range gives its first number.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

float strToFloat(std::string_view text) {
    return readNumberOrRange(text, 0);
}

bool strToBool(std::string_view text) {
    // The match is exact: "1", "TRUE" and " yes" are all false.
    return text == "yes" || text == "Yes" || text == "true" || text == "True";
}

engine::Vec2 strToPoint(std::string_view text) {
    return readPoint(text, 0);
}

engine::Size strToSize(std::string_view text) {
    // Point prefixes therefore work in sizes too: "frame:1x0.5" is the full design width and half
    // the height.
    engine::Vec2 p = strToPoint(text);
    return {p.x, p.y};
}

engine::Rect strToRect(std::string_view text) {
    std::size_t comma = text.find(',');
    std::string_view origin = text.substr(0, comma);
    std::string_view size;
    if (comma != std::string_view::npos) {
        size = text.substr(comma + 1);
        // Anything after a second comma is ignored. Without a first comma the size text stays
        // empty and reads as zero.
        size = size.substr(0, size.find(','));
    }
    return {strToPoint(origin), strToSize(size)};
}

engine::Color3B strToColor3B(std::string_view text) {
    // An empty text means untinted white, whereas a text that is present but unreadable gives
    // black.
    if (text.empty()) return engine::Color3B::white();
    return {readHexPair(text, 0), readHexPair(text, 1), readHexPair(text, 2)};
}

engine::Color4B strToColor4B(std::string_view text) {
    if (text.empty()) return {255, 255, 255, 255};
    // Only the empty text supplies an alpha by itself; a pair that the text lacks reads as 0, the
    // fourth included.
    return {readHexPair(text, 0), readHexPair(text, 1), readHexPair(text, 2), readHexPair(text, 3)};
}

engine::BlendFunc strToBlendFunc(std::string_view text) {
    if (text == "additive") return engine::BlendFunc::additive();
    if (text == "alphapremultiplied") return engine::BlendFunc::alphaPremultiplied();
    if (text == "alphanonpremultiplied") return engine::BlendFunc::alphaNonPremultiplied();
    // An empty or unknown name also ends here.
    return engine::BlendFunc::disable();
}

Strech::Mode strToStrechMode(std::string_view text) {
    if (text == "x") return Strech::Mode::x;
    if (text == "y") return Strech::Mode::y;
    if (text == "xy") return Strech::Mode::xy;
    if (text == "max") return Strech::Mode::max;
    if (text == "min") return Strech::Mode::min;
    return Strech::Mode::none;
}

// Reads "size:mode[limits]". "200x100:min[max:2,miny:0.5]" gives a 200 x 100 box, mode min, both
// maximum scales 2 and a minimum y scale of 0.5.
Strech strToStrech(std::string_view text) {
    Strech rule;
    std::string_view head = text;
    // The limits are cut off first because they contain colons, which would mislead the search for
    // the mode below.
    std::size_t open = text.rfind('[');
    if (open != std::string_view::npos) {
        head = text.substr(0, open);
        std::size_t close = text.rfind(']');
        // Without a ']' after the '[', the limits run to the end of the text.
        std::size_t length =
            close != std::string_view::npos && close > open ? close - open - 1 : std::string_view::npos;
        ParamCollection limits(text.substr(open + 1, length));
        // Leaves the field at -1, no limit, when the key is absent.
        auto limit = [&limits](const char* key, float& field) {
            if (const std::string* value = limits.find(key)) field = strToFloat(*value);
        };
        limit("maxx", rule.maxScaleX);
        limit("maxu", rule.maxScaleY);
        limit("minx", rule.minScaleX);
        limit("miny", rule.minScaleY);
        // The keys for both axes come last and win over the single ones: "maxx:3,max:2" leaves 2.
        // A range is drawn separately for each axis.
        limit("max", rule.maxScaleX);
        limit("max", rule.maxScaleY);
        limit("min", rule.minScaleX);
        limit("min", rule.minScaleY);
    }
    // The last colon is the one before the mode, since the size may have a prefix of its own, as
    // in "frame:1x1:xy". A head without a colon, such as "xy" alone, sets neither size nor mode.
    std::size_t colon = head.rfind(':');
    if (colon != std::string_view::npos) {
        rule.boundingSize = strToSize(head.substr(0, colon));
        rule.mode = strToStrechMode(head.substr(colon + 1));
    }
    return rule;
}

std::optional<engine::Vec2> strToPointStrict(std::string_view text) {
    auto strictNumber = [](std::string_view part) -> std::optional<float> {
        Number number = readNumber(part);
        // The number must fill its whole part: leading space, trailing bytes, an empty part and
        // overflow are refused, so "10x 20", "10x20px" and "10x" all fail. Prefixes and ranges
        // fail the same way.
        if (number.begin != 0 || number.end == 0 || number.end != part.size() || number.overflow)
            return std::nullopt;
        return number.value;
    };
    std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    std::optional<float> px = strictNumber(text.substr(0, x));
    std::optional<float> py = strictNumber(text.substr(x + 1));
    if (!px || !py) return std::nullopt;
    return engine::Vec2{*px, *py};
}

template <>
int strTo<int>(std::string_view text) {
    return strToInt(text);
}
template <>
std::uint32_t strTo<std::uint32_t>(std::string_view text) {
    return std::uint32_t(strToInt(text));
}
template <>
std::int64_t strTo<std::int64_t>(std::string_view text) {
    return readInteger(text);
}
template <>
std::uint64_t strTo<std::uint64_t>(std::string_view text) {
    return std::uint64_t(readInteger(text));
}
template <>
float strTo<float>(std::string_view text) {
    return strToFloat(text);
}
template <>
bool strTo<bool>(std::string_view text) {
    return strToBool(text);
}
template <>
std::string strTo<std::string>(std::string_view text) {
    return std::string(text);
}
template <>
engine::Vec2 strTo<engine::Vec2>(std::string_view text) {
    return strToPoint(text);
}
template <>
engine::Size strTo<engine::Size>(std::string_view text) {
    return strToSize(text);
}
template <>
engine::Rect strTo<engine::Rect>(std::string_view text) {
    return strToRect(text);
}
template <>
engine::Color3B strTo<engine::Color3B>(std::string_view text) {
    return strToColor3B(text);
}
template <>
engine::Color4B strTo<engine::Color4B>(std::string_view text) {
    return strToColor4B(text);
}
template <>
engine::BlendFunc strTo<engine::BlendFunc>(std::string_view text) {
    return strToBlendFunc(text);
}
template <>
Strech::Mode strTo<Strech::Mode>(std::string_view text) {
    return strToStrechMode(text);
}
template <>
Strech strTo<Strech>(std::string_view text) {
    return strToStrech(text);
}

std::string intToStr(int value) {
    return format("%d", value);
}
std::string floatToStr(float value) {
    // Two decimals only, so reading the text back may not restore the value: 1.2345 becomes
    // "1.23".
    return format("%.2f", double(value));
}
std::string floatToStr2(float value) {
    return format("%f", double(value));
}
std::string boolToStr(bool value) {
    return value ? "yes" : "no";
}
std::string pointToStr(engine::Vec2 value) {
    return format("%.2fx%.2f", double(value.x), double(value.y));
}
std::string sizeToStr(engine::Size value) {
    return format("%.2fx%.2f", double(value.width), double(value.height));
}
std::string rectToStr(const engine::Rect& value) {
    // The form strToRect reads: "1.00x2.00,3.00x4.00".
    return pointToStr(value.origin) + "," + sizeToStr(value.size);
}
std::string blendFuncToStr(engine::BlendFunc value) {
    if (value == engine::BlendFunc::additive()) return "additive";
    if (value == engine::BlendFunc::disable()) return "disable";
    if (value == engine::BlendFunc::alphaPremultiplied()) return "alphapremultiplied";
    if (value == engine::BlendFunc::alphaNonPremultiplied()) return "alphanonpremultiplied";
    // A function that matches none of the four has no name; strToBlendFunc would read this empty
    // text as disable.
    return {};
}

template <>
std::string toStr<int>(const int& value) {
    return intToStr(value);
}
template <>
std::string toStr<std::uint32_t>(const std::uint32_t& value) {
    // Values above INT_MAX come out negative, and strTo turns them back: 4294967295 is written
    // "-1" and read as 4294967295 again. The 64-bit pair works alike.
    return intToStr(int(value));
}
template <>
std::string toStr<std::int64_t>(const std::int64_t& value) {
    return format("%lld", static_cast<long long>(value));
}
template <>
std::string toStr<std::uint64_t>(const std::uint64_t& value) {
    return format("%lld", static_cast<long long>(value));
}
template <>
std::string toStr<float>(const float& value) {
    return floatToStr(value);
}
template <>
std::string toStr<bool>(const bool& value) {
    return boolToStr(value);
}
template <>
std::string toStr<std::string>(const std::string& value) {
    return value;
}
template <>
std::string toStr<engine::Vec2>(const engine::Vec2& value) {
    return pointToStr(value);
}
template <>
std::string toStr<engine::Size>(const engine::Size& value) {
    return sizeToStr(value);
}
template <>
std::string toStr<engine::Rect>(const engine::Rect& value) {
    return rectToStr(value);
}
template <>
std::string toStr<engine::BlendFunc>(const engine::BlendFunc& value) {
    return blendFuncToStr(value);
}
