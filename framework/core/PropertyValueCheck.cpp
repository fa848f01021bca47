/*
 * Tests whether a property value is spelled the way its kind requires, without converting it.
 * misfitOf picks a test by kind and returns either an empty view or a phrase naming the expected
 * form. The tests build on each other: ranges wrap the number tests, points are made of ranges,
 * rectangles of points, and label effects reuse the colour, point and integer tests.
 */
#include "framework/core/PropertyValueCheck.h"

#include <cstddef>

#include "app/core/ParamCollection.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A sign, digits with at most one point, an exponent.
bool isNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass while "-" and "." fail.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        std::size_t exponent = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        // An exponent mark needs at least one digit after it: "1e" and "1e+" fail, "1e+3" passes.
        if (i == exponent) return false;
    }
    // Anything left unread, such as a unit or a trailing space, makes the text no number.
    return i == text.size();
}

bool isInteger(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // Rejects both an empty text and a lone sign.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!isDigit(text[i])) return false;
    return true;
}

// Numbers may be random ranges: two numbers joined by "..".
template <class Part>
bool orRange(std::string_view text, Part part) {
    // Splits at the first "..", before a number test could stumble on the second point: "1..5" is
    // tested as "1" and "5". A missing end leaves an empty part, which both number tests refuse.
    // The order of the ends is not compared, so "5..1" passes too.
    std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) return part(text);
    return part(text.substr(0, dots)) && part(text.substr(dots + 2));
}

bool isNumberOrRange(std::string_view text) {
    return orRange(text, isNumber);
}

constexpr std::string_view kPointPrefixes[] = {
    "frame:", "right:", "top:", "righttop:", "halfbottom:", "halftop:", "lefthalf:", "righthalf:"};

// Accepts sums and prefixed points by recursion, down to a plain pair. The depth limit bounds that
// recursion: eight nested prefixes pass, a ninth is refused.
bool isPoint(std::string_view text, int depth = 0) {
    if (depth > 8) return false;
    // Sums are split before prefixes are stripped, so a prefix belongs to its own term:
    // "frame:1x2add:3x4" becomes "frame:1x2" and "3x4". Further terms stay in the right half and
    // are split there. An empty term has no "x" and fails.
    if (std::size_t add = text.find("add:"); add != std::string_view::npos)
        return isPoint(text.substr(0, add), depth + 1) && isPoint(text.substr(add + 4), depth + 1);
    // Each prefix includes its colon, so "right:" cannot match the start of "righttop:" and the
    // order of the list does not matter.
    for (std::string_view prefix : kPointPrefixes)
        if (text.starts_with(prefix)) return isPoint(text.substr(prefix.size()), depth + 1);
    std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Each axis may be a range of its own: "1..3x5" is tested as "1..3" and "5".
    return isNumberOrRange(text.substr(0, x)) && isNumberOrRange(text.substr(x + 1));
}

bool isRect(std::string_view text) {
    // The first comma separates position from size, as in "0x0,10x20". Both halves follow the full
    // point rules, prefixes included.
    std::size_t comma = text.find(',');
    return comma != std::string_view::npos && isPoint(text.substr(0, comma)) &&
           isPoint(text.substr(comma + 1));
}

bool isColour(std::string_view text, std::size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text)
        if (!isHex(c)) return false;
    return true;
}

bool isBool(std::string_view text) {
    return text == "yes" || text == "no" || text == "Yes" || text == "No" || text == "true" ||
           text == "false" || text == "True" || text == "False";
}

bool isBlend(std::string_view text) {
    return text == "additive" || text == "disable" || text == "alphapremultiplied" ||
           text == "alphanonpremultiplied";
}

// A label effect: its known entries, each of its own kind.
bool isEffect(std::string_view text, bool shadow) {
    // Entries with other keys are passed over, and absent ones are not demanded, so only a known
    // key with a badly written value fails.
    ParamCollection entries(text);
    for (const auto& [key, value] : entries) {
        if (key == "color" && !isColour(value, 8)) return false;
        if (shadow && key == "offset" && !isPoint(value)) return false;
        // The effect decides which key is an integer: "width" in a shadow or "blurradius" in an
        // outline is not checked.
        if (key == (shadow ? "blurradius" : "width") && !orRange(value, isInteger)) return false;
    }
    return true;
}

}  // namespace

// The returned views point at string literals, so they stay valid after the call and do not depend
// on the value's lifetime.
std::string_view misfitOf(PropertyValue kind, std::string_view value) {
    // An empty value reads as the kind's default.
    if (value.empty()) return {};
    switch (kind) {
        case PropertyValue::Number:
            return isNumberOrRange(value) ? "" : "a number";
        case PropertyValue::Integer:
            return orRange(value, isInteger) ? "" : "an integer";
        case PropertyValue::Bool:
            return isBool(value) ? "" : "yes or no";
        case PropertyValue::Point:
            return isPoint(value) ? "" : "a point (two numbers joined by \"x\")";
        case PropertyValue::Size:
            return isPoint(value) ? "" : "a size (two numbers joined by \"x\")";
        case PropertyValue::Scale:
            // A single number such as "2" has no "x" and fails as a point, so the number test has
            // to be tried as well.
            return isPoint(value) || isNumberOrRange(value) ? ""
                                                            : "a scale (a number, or two joined by \"x\")";
        case PropertyValue::Rect:
            return isRect(value) ? "" : "a rectangle (a point and a size joined by \",\")";
        case PropertyValue::Colour:
            return isColour(value, 6) ? "" : "a colour (six hexadecimal digits)";
        case PropertyValue::Colour4:
            return isColour(value, 8) ? "" : "a colour (eight hexadecimal digits)";
        case PropertyValue::Blend:
            return isBlend(value) ? ""
                                  : "a blend (additive, disable, alphapremultiplied, alphanonpremultiplied)";
        case PropertyValue::Shadow:
            return isEffect(value, true) ? "" : "a shadow (color, offset, blurradius)";
        case PropertyValue::Outline:
            return isEffect(value, false) ? "" : "an outline (color, width)";
        // None, Text, Image and Action have no spelling to test here, so every value fits.
        default:
            return {};
    }
}
