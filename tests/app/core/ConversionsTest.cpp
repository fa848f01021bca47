/*
 * Pins how the app's text forms are read and written, through both the strTo/toStr templates and
 * the named functions. The lenient readers do not report failure: unreadable text becomes zero or
 * a default, and numbers out of range are clamped. The strict point reader instead returns an
 * empty optional for anything but a plain pair. Most tests walk a table of texts and print the
 * failing text, so a new rule is usually one more row. The random cases use fixed seeds, which
 * makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/core/conversions.h"

using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// Leading whitespace and one sign are accepted, and reading stops at the first character that is
// not a digit. That is why "3.9" gives 3, while "- 3" gives 0: the space after the sign ends the
// number before any digit. Text beyond the int range must land on the nearest limit rather than
// wrap.
TEST(StrToInt, FollowsStrtolRulesAndClampsToTheIntRange) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {"42", 42},
        {"-5", -5},
        {"+7", 7},
        {"  \t\n12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"- 3", 0},
        {"3.9", 3},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
        {"123456789012345678901234567890", INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strTo<int>(c.text), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(strToInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

// 32-bit unsigned values are written in signed form: 2147483648 comes out as "-2147483648". The
// unsigned reader therefore has to map negative text back to the upper half of the range.
TEST(StrToInt, UnsignedAndSixtyFourBitValuesSurviveAWriteAndARead) {
    const std::uint32_t u32[] = {0u, 1u, 2147483647u, 2147483648u, 4294967295u};
    for (std::uint32_t v : u32) EXPECT_EQ(strTo<std::uint32_t>(toStr(v)), v) << v;
    EXPECT_EQ(toStr(std::uint32_t(2147483648u)), "-2147483648");

    // For values above INT64_MAX just the round trip is pinned, not the text they are written as.
    const std::uint64_t u64[] = {0u, 4102444800u, 2147483648u, 9223372036854775807u, 18446744073709551615u};
    for (std::uint64_t v : u64) EXPECT_EQ(strTo<std::uint64_t>(toStr(v)), v) << v;
    // The year 2100 in wall-clock seconds stays the plain decimal text existing files hold.
    EXPECT_EQ(toStr(std::uint64_t(4102444800u)), "4102444800");

    EXPECT_EQ(strTo<std::int64_t>("-4102444800"), -4102444800LL);
    // Twenty nines exceed 64 bits, so the result is clamped at either end; INT64_MIN itself must
    // still be read exactly.
    EXPECT_EQ(strTo<std::int64_t>("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(strTo<std::int64_t>("-99999999999999999999"), INT64_MIN);
    EXPECT_EQ(strTo<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(toStr(std::int64_t(-4102444800LL)), "-4102444800");
}

// The longest usable prefix counts, so "1e" reads as 1 and "12abc" as 12. Words such as "inf" and
// "nan" read as 0, and "0x10" stops after its zero. Overflow gives plus or minus FLT_MAX instead
// of infinity, so callers get a finite number for every row here.
TEST(StrToFloat, ReadsNumbersAsStreamExtractionDoes) {
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"", 0},       {"1.5", 1.5f}, {"-2", -2},    {"+3", 3},          {" 4", 4},
        {".5", 0.5f},  {"5.", 5},     {"1e2", 100},  {"2.5e-1", 0.25f},  {"1e", 1},
        {"12abc", 12}, {"abc", 0},    {"inf", 0},    {"nan", 0},         {"0x10", 0},
        {"-", 0},      {".", 0},      {"1e-999", 0}, {"1e999", FLT_MAX}, {"-1e999", -FLT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strTo<float>(c.text), c.expected) << '"' << c.text << '"';
        EXPECT_TRUE(std::isfinite(strToFloat(c.text))) << c.text;
    }
}

// Short numbers take a quick path; every one of them must still round exactly as a full
// decimal conversion does, including the largest mantissas and the longest fractions it takes.
TEST(StrToFloat, ShortNumbersRoundExactlyAsAFullConversion) {
    srand48(11);
    auto check = [](std::uint64_t digits, int fraction) {
        std::string text = std::to_string(digits);
        if (fraction > 0) {
            // Pads with zeros so that at least one digit stays before the point. For digits 5 and
            // fraction 3, three zeros make "0005", and the point then goes in at position 1,
            // giving "0.005".
            if (int(text.size()) <= fraction)
                text.insert(0, std::size_t(fraction + 1 - int(text.size())), '0');
            text.insert(text.size() - std::size_t(fraction), ".");
        }
        float expected = 0;
        // from_chars rounds correctly to the nearest float, so it serves as the reference. The
        // comparisons below are exact, without a tolerance.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        // ASSERT_EQ leaves just this lambda, so the loops below carry on with the next number
        // after a failure.
        ASSERT_EQ(strToFloat(text), expected) << text;
        ASSERT_EQ(strToFloat("-" + text), -expected) << text;
    };
    for (int fraction = 0; fraction <= 11; ++fraction) {
        // 16777216 is 2^24, past which a float can no longer hold every integer. 16777217 lies
        // halfway between two floats and must round to the even one, 16777216.
        for (std::uint64_t digits : {0ull, 1ull, 5ull, 16777215ull, 16777216ull, 16777217ull, 99999999ull})
            check(digits, fraction);
        // Values up to 2^25 fall on both sides of the 2^24 limit, so about half of them may need
        // rounding.
        for (int i = 0; i < 20000; ++i) check(std::uint64_t(lrand48()) % (1u << 25), fraction);
    }
}

TEST(StrToFloat, RangesDrawUniformlyBetweenTheirEnds) {
    srand48(7);
    // A range of zero width has to return its end exactly.
    EXPECT_EQ(strToFloat("1..1"), 1);
    for (int i = 0; i < 200; ++i) {
        float v = strToFloat("0..10");
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
        float w = strToFloat("-5..-3");
        EXPECT_GE(w, -5);
        EXPECT_LE(w, -3);
    }
    // The upper end is itself a number or range.
    for (int i = 0; i < 50; ++i) {
        // The upper end here is "2..3", itself below or at 3, so the outer draw stays under 3.
        float v = strToFloat("0..2..3");
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
    }
}

// The exact value depends on where nesting is cut off, so just the bounds are checked. Every
// number in the text is 1, and the check also admits a cut-off tail that reads as 0.
TEST(StrToFloat, DeepRangeNestingEndsAtTheLimitWithoutExhaustingTheStack) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "1..";
    text += "1";
    float v = strToFloat(text);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
}

// The match is exact: case matters, blanks are not trimmed, and "1" is false. Writing uses the
// lower-case "yes" and "no", so a written bool reads back unchanged.
TEST(StrToBool, OnlyFourSpellingsAreTrue) {
    for (const char* yes : {"yes", "Yes", "true", "True"}) EXPECT_TRUE(strTo<bool>(yes)) << yes;
    for (const char* no : {"", "1", "YES", "no", "TRUE", "yes ", " yes", "y"})
        EXPECT_FALSE(strToBool(no)) << no;
    EXPECT_EQ(toStr(true), "yes");
    EXPECT_EQ(boolToStr(false), "no");
}

// The "x" is what makes a point: with it a missing side reads as 0, but without it "17" gives (0,
// 0), not (17, 0). A third number is ignored. "add:" sums two points, so "5x5add:1x-1" is (5 + 1,
// 5 - 1) = (6, 4). Either side may be a range, as in "1..1x2..2".
TEST(StrToPoint, ReadsPlainPoints) {
    struct Case {
        const char* text;
        Vec2 expected;
    };
    const Case cases[] = {
        {"2x-2", {2, -2}},
        {"3x", {3, 0}},
        {"x4", {0, 4}},
        {"17", {0, 0}},
        {"", {0, 0}},
        {"1.5x2.25", {1.5f, 2.25f}},
        {"12.50x-3.00", {12.5f, -3}},
        {"1x1x1", {1, 1}},
        {"5x5add:1x-1", {6, 4}},
        {"add:1x1", {1, 1}},
        {"1x1add:", {1, 1}},
        {"1..1x2..2", {1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(strTo<Vec2>(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StrToPoint, ScreenPrefixesReadZeroByZeroBeforeTheWindowExists) {
    // frame:1x1 is the design resolution itself, which has no size yet.
    EXPECT_EQ(strToPoint("frame:1x1"), Vec2(0, 0));
    // With a zero screen size just the offsets remain: (-50, -50) + (0, 10) = (-50, -40). This
    // holds as long as no earlier code in the process has left a design resolution set.
    EXPECT_EQ(strToPoint("righttop:-50x-50add:0x10"), Vec2(-50, -40));
    EXPECT_EQ(strToPoint("halftop:3x4"), Vec2(3, 4));
}

TEST(StrToPoint, DeepPrefixNestingEndsAtTheLimitWithoutExhaustingTheStack) {
    std::string frames;
    for (int i = 0; i < 100000; ++i) frames += "frame:";
    frames += "1x1";
    // The screen size is zero here, so the result is (0, 0) at whatever depth the nesting is cut.
    EXPECT_EQ(strToPoint(frames), Vec2(0, 0));

    std::string adds = "1x1";
    for (int i = 0; i < 100000; ++i) adds += "add:1x1";
    Vec2 sum = strToPoint(adds);
    EXPECT_TRUE(std::isfinite(sum.x));
    // A sum above 1 shows that some of the "add:" parts were applied before the limit ended the
    // reading.
    EXPECT_GT(sum.x, 1);
}

// Prefixes, ranges, blanks and missing sides, which the lenient reader accepts, are refused here.
// Overflow is refused too: "1e999x1" is invalid, whereas the lenient float reader clamps 1e999 to
// FLT_MAX. Exponents remain allowed, so "1e2x3" is (100, 3).
TEST(StrToPointStrict, AcceptsOnlyTwoFiniteNumbersJoinedByX) {
    struct Case {
        const char* text;
        bool valid;
        Vec2 expected;
    };
    const Case cases[] = {
        {"12.50x-3.00", true, {12.5f, -3}},
        {"2.00x-2.00", true, {2, -2}},
        {"0x0", true, {0, 0}},
        {"1e2x3", true, {100, 3}},
        {"", false, {}},
        {"x", false, {}},
        {"1x", false, {}},
        {"x1", false, {}},
        {"1", false, {}},
        {" 1x1", false, {}},
        {"1x1 ", false, {}},
        {"1x1x1", false, {}},
        {"frame:1x1", false, {}},
        {"right:1x1", false, {}},
        {"1x1add:1x1", false, {}},
        {"0..1x1", false, {}},
        {"1e999x1", false, {}},
        {"1x-1e999", false, {}},
        {"nanxinf", false, {}},
        {"1,5x2", false, {}},
    };
    for (const Case& c : cases) {
        std::optional<Vec2> point = strToPointStrict(c.text);
        EXPECT_EQ(point.has_value(), c.valid) << '"' << c.text << '"';
        // The point is compared only when the row expects one; dereferencing an empty optional
        // would be undefined.
        if (point && c.valid) {
            EXPECT_EQ(*point, c.expected) << c.text;
        }
    }
}

TEST(StrToPointStrict, RejectsAHundredThousandPrefixesAtOnce) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "frame:";
    text += "1x1";
    EXPECT_FALSE(strToPointStrict(text));
}

// Compares texts, not floats, because two decimals lose precision: -0.004 does not survive being
// written, but the text it produces must read back and be written the same way. The FLT_MAX pair
// makes sure the finite check does not refuse the largest values.
TEST(StrToPointStrict, ReadsBackEveryPointTheWriterProduces) {
    const Vec2 points[] = {{0, 0}, {2, -2}, {-0.004f, 1e6f}, {1366, 768}, {-FLT_MAX, FLT_MAX}};
    for (Vec2 p : points) {
        std::optional<Vec2> read = strToPointStrict(pointToStr(p));
        ASSERT_TRUE(read) << pointToStr(p);
        EXPECT_EQ(pointToStr(*read), pointToStr(p));
    }
}

// The first comma parts origin from size. A missing part reads as zero, so "1x2" has no extent and
// ",3x4" starts at the origin, and a third part is ignored. Sizes follow the point rules, hence
// "7" without an "x" is empty.
TEST(StrToSizeAndRect, ReadPointsAsSizesAndCommaJoinedOriginAndSize) {
    EXPECT_EQ(strTo<Size>("100x50"), Size(100, 50));
    EXPECT_EQ(strToSize("7"), Size(0, 0));
    EXPECT_EQ(strTo<Rect>("1x2,3x4"), Rect(1, 2, 3, 4));
    EXPECT_EQ(strToRect("1x2"), Rect(1, 2, 0, 0));
    EXPECT_EQ(strToRect(",3x4"), Rect(0, 0, 3, 4));
    EXPECT_EQ(strToRect("1x2,3x4,5x6"), Rect(1, 2, 3, 4));
    EXPECT_EQ(strToRect(""), Rect());
}

// Empty text means white, but once there is any text a missing pair reads as 0. So "ffffff" read
// as a four-part colour has alpha 0, not 255. A lone last digit counts by its own value: "ff8"
// gives green 8, not 128. A pair that is not hex reads as 0, and extra digits are dropped.
TEST(StrToColor, ReadsHexPairsAndNeverPastTheEnd) {
    struct Case3 {
        const char* text;
        Color3B expected;
    };
    const Case3 rgb[] = {
        {"", {255, 255, 255}},    {"ff8000", {255, 128, 0}}, {"FF8000", {255, 128, 0}},
        {"0a0b0c", {10, 11, 12}}, {"ff", {255, 0, 0}},       {"ff8", {255, 8, 0}},
        {"zz8000", {0, 128, 0}},  {"f", {15, 0, 0}},         {"ff8000ff", {255, 128, 0}},
    };
    for (const Case3& c : rgb) EXPECT_EQ(strTo<Color3B>(c.text), c.expected) << '"' << c.text << '"';

    struct Case4 {
        const char* text;
        Color4B expected;
    };
    const Case4 rgba[] = {
        {"", {255, 255, 255, 255}},
        {"01020304", {1, 2, 3, 4}},
        {"ffffff", {255, 255, 255, 0}},
        {"80", {128, 0, 0, 0}},
    };
    for (const Case4& c : rgba) EXPECT_EQ(strTo<Color4B>(c.text), c.expected) << '"' << c.text << '"';
}

// Names are case-sensitive, and an unknown one falls back to disable. A function outside the four
// presets is written as empty text, which reads back as disable, so such a value does not survive
// a round trip.
TEST(BlendFuncText, NamesTheFourPresetsBothWays) {
    struct Case {
        const char* name;
        BlendFunc func;
    };
    const Case cases[] = {
        {"additive", BlendFunc::additive()},
        {"disable", BlendFunc::disable()},
        {"alphapremultiplied", BlendFunc::alphaPremultiplied()},
        {"alphanonpremultiplied", BlendFunc::alphaNonPremultiplied()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strTo<BlendFunc>(c.name), c.func) << c.name;
        EXPECT_EQ(toStr(c.func), c.name);
    }
    EXPECT_EQ(strToBlendFunc("Additive"), BlendFunc::disable());
    EXPECT_EQ(strToBlendFunc(""), BlendFunc::disable());
    EXPECT_EQ(blendFuncToStr({BlendFunc::DstColor, BlendFunc::Zero}), "");
}

// Without a colon the size is dropped too, so "100x50" equals the default rule, while an unknown
// mode after the colon keeps the size. The last four numbers of an expected row are maxScaleX,
// maxScaleY, minScaleX and minScaleY. The plain keys "max" and "min" win over the per-axis ones in
// either order: "maxx:1,max:5" gives 5 and "min:0.5,miny:4" gives 0.5. The limits are read even
// without a closing bracket, but a stray one before them spoils the mode: "min]" is unknown.
TEST(StrechText, ReadsSizeModeAndLimits) {
    struct Case {
        const char* text;
        Strech expected;
    };
    const Case cases[] = {
        {"", {}},
        {"100x50", {}},
        {"100x50:min", {Strech::Mode::min, {100, 50}}},
        {"100x50:max", {Strech::Mode::max, {100, 50}}},
        {"100x50:x", {Strech::Mode::x, {100, 50}}},
        {"100x50:y", {Strech::Mode::y, {100, 50}}},
        {"100x50:xy", {Strech::Mode::xy, {100, 50}}},
        {"100x50:other", {Strech::Mode::none, {100, 50}}},
        {":xy", {Strech::Mode::xy, {0, 0}}},
        {"100x50:x[maxx:0.4]", {Strech::Mode::x, {100, 50}, 0.4f}},
        {"1x1:xy[maxx:1,maxu:2,minx:3,miny:4]", {Strech::Mode::xy, {1, 1}, 1, 2, 3, 4}},
        {"1x1:xy[maxx:1,max:5,min:0.5,miny:4]", {Strech::Mode::xy, {1, 1}, 5, 5, 0.5f, 0.5f}},
        {"1x1:min[maxx:2", {Strech::Mode::min, {1, 1}, 2}},
        {"1x1:min][maxx:2", {Strech::Mode::none, {1, 1}, 2}},
        {"[max:2]", {Strech::Mode::none, {0, 0}, 2, 2}},
    };
    for (const Case& c : cases) {
        Strech rule = strTo<Strech>(c.text);
        EXPECT_EQ(rule.mode, c.expected.mode) << c.text;
        EXPECT_EQ(rule.boundingSize, c.expected.boundingSize) << c.text;
        EXPECT_FLOAT_EQ(rule.maxScaleX, c.expected.maxScaleX) << c.text;
        EXPECT_FLOAT_EQ(rule.maxScaleY, c.expected.maxScaleY) << c.text;
        EXPECT_FLOAT_EQ(rule.minScaleX, c.expected.minScaleX) << c.text;
        EXPECT_FLOAT_EQ(rule.minScaleY, c.expected.minScaleY) << c.text;
    }
    EXPECT_EQ(strToStrechMode("xy"), Strech::Mode::xy);
    EXPECT_EQ(strTo<Strech::Mode>("XY"), Strech::Mode::none);
}

// The nearest float to 1.005 lies slightly below it, so two decimals give "1.00", not "1.01".
TEST(ToStr, WritesTheDocumentedForms) {
    EXPECT_EQ(toStr(-12), "-12");
    EXPECT_EQ(intToStr(0), "0");
    EXPECT_EQ(toStr(1.005f), "1.00");
    EXPECT_EQ(floatToStr(-0.5f), "-0.50");
    EXPECT_EQ(floatToStr2(0.25f), "0.250000");
    EXPECT_EQ(toStr(Vec2(2, -2)), "2.00x-2.00");
    EXPECT_EQ(sizeToStr(Size(1024, 768)), "1024.00x768.00");
    EXPECT_EQ(toStr(Rect(1, 2, 3, 4)), "1.00x2.00,3.00x4.00");
    EXPECT_EQ(toStr(std::string("as is")), "as is");
    EXPECT_EQ(strTo<std::string>("as is"), "as is");
    // Huge values print in full rather than being cut.
    EXPECT_EQ(floatToStr(FLT_MAX).size(), 42u);
}
