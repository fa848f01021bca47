/*
 * Checks text handling from line breaking and UTF-8 decoding up to TrueType and bitmap fonts, all
 * on the CPU. Line breaking takes a width function, so it is tested with a trivial one first and
 * then through real fonts. TrueType results are checked by relations and pixel counts, while the
 * bitmap font is defined in the test and its numbers are exact.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/SystemFonts.h"
#include "engine/resources/TextLayout.h"
#include "engine/resources/TrueTypeFont.h"

using namespace engine;

namespace {

// Swaps in a sink that drops everything, for tests that open broken or missing fonts on purpose.
// The sink is global, so the old one is kept and put back.
class QuietLog : public testing::Test {
protected:
    void SetUp() override {
        old_ = Log::setSink([](std::string_view, std::string_view) {});
    }
    void TearDown() override { Log::setSink(old_); }
    Log::Sink old_;
};

// Lines are byte ranges with an exclusive end, so their text is cut from the original string.
std::vector<std::string> pieces(std::string_view text, const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& line : lines) out.emplace_back(text.substr(line.begin, line.end - line.begin));
    return out;
}

// Counts pixels in columns x0 up to but not including x1. Each comparison adds 0 or 1, and the
// threshold leaves out faint smoothed edges.
int opaqueCount(const Image& image, int x0, int x1) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = x0; x < x1; ++x) count += image.pixel(x, y).a > 128;
    }
    return count;
}

// Holds A, B and a space, with advances 9, 8 and 4 and a kerning of -2 between A and B; the
// expected widths below are built from these.
const char* const kFont = R"(info face="Test Font" size=10 bold=0 padding=0,0,0,0 spacing=1,1
common lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1
page id=0 file="test.png"
chars count=3
char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=9 page=0
char id=66 x=8 y=0 width=7 height=10 xoffset=1 yoffset=2 xadvance=8 page=0
char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0
kernings count=1
kerning first=65 second=66 amount=-2
)";

}  // namespace

TEST(TextLayout, BreaksAtNewlinesSpacesAndInsideLongWords) {
    // With one unit per byte, the widths in the table are simply byte counts.
    auto oneUnitPerByte = [](std::string_view piece) { return float(piece.size()); };
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Width 0 means no wrapping. "one two" fits width 7 exactly, and the space at a break belongs
    // to neither line. A word longer than the width is cut to fit, as "abcdefgh" at 3 gives 3 + 3
    // + 2. Even at width 0.5 a line takes one character, so breaking always moves forward. An
    // empty line between two newlines is kept.
    const Case cases[] = {
        {"", 0, {""}},
        {"one two three", 0, {"one two three"}},
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 8, {"one two", "three"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"one \n\ntwo", 10, {"one", "", "two"}},
        {"abcdefgh", 3, {"abc", "def", "gh"}},
        {"ab cdefgh", 3, {"ab", "cde", "fgh"}},
        {"x", 0.5f, {"x"}},
        {"one two ", 7, {"one two"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pieces(c.text, breakLines(c.text, c.width, oneUnitPerByte)), c.lines) << c.text;
    }
    // Code points are never split.
    std::string text = "\xC3\xA9\xC3\xA9\xC3\xA9";
    // Each character is two bytes and so two units wide; width 2 holds one of them, giving three
    // lines.
    EXPECT_EQ(pieces(text, breakLines(text, 2, oneUnitPerByte)).size(), 3u);
    std::size_t pos = 0;
    EXPECT_EQ(decodeUtf8("\xE2\x82\xAC", pos), U'\u20AC');
    pos = 0;
    EXPECT_EQ(decodeUtf8("\xE2\x82", pos), U'\uFFFD') << "truncated sequence";
    // A bad sequence uses up a single byte, so decoding goes on with the next one.
    EXPECT_EQ(pos, 1u);
}

TEST_F(QuietLog, TrueTypeMeasuresAndWrapsHeadless) {
    RefPtr<TrueTypeFont> font = TrueTypeFont::open("fonts/DejaVuSans.ttf", 20);
    ASSERT_TRUE(font);
    EXPECT_EQ(TrueTypeFont::open("fonts/DejaVuSans.ttf", 20), font) << "shared by path and size";
    EXPECT_GT(font->lineHeight(), 20);
    float hello = font->measureWidth("Hello");
    EXPECT_GT(hello, 30);
    EXPECT_LT(hello, 80);

    TextStyle style;
    EXPECT_EQ(font->measure("", style), (Size{0, 0}));
    Size one = font->measure("one two three", style);
    // The extra unit leaves room for rounding, so "one two" surely fits and only "three" moves
    // down.
    style.maxWidth = font->measureWidth("one two") + 1;
    Size wrapped = font->measure("one two three", style);
    EXPECT_EQ(pieces("one two three", font->layout("one two three", style.maxWidth)),
              (std::vector<std::string>{"one two", "three"}));
    EXPECT_FLOAT_EQ(wrapped.height, 2 * one.height);
    EXPECT_LT(wrapped.width, one.width);
    style.dimensions = {300, 100};
    EXPECT_EQ(font->measure("one", style), (Size{300, 100})) << "dimensions fix the box";

    // If the size were cut to a whole number, 12.9 would measure the same as 12.
    RefPtr<TrueTypeFont> small = TrueTypeFont::open("fonts/DejaVuSans.ttf", 12.9f);
    RefPtr<TrueTypeFont> twelve = TrueTypeFont::open("fonts/DejaVuSans.ttf", 12);
    ASSERT_TRUE(small && twelve);
    EXPECT_GT(small->measureWidth("Hello world"), twelve->measureWidth("Hello world")) << "fractional sizes";

    // A missing file, a file that is no font and a size of zero all give null.
    EXPECT_FALSE(TrueTypeFont::open("fonts/missing.ttf", 20));
    EXPECT_FALSE(TrueTypeFont::open("fonts/system.xml", 20)) << "not a font";
    EXPECT_FALSE(TrueTypeFont::open("fonts/DejaVuSans.ttf", 0));
}

TEST_F(QuietLog, TrueTypeRendersAlignedGlyphsAndEffects) {
    RefPtr<TrueTypeFont> font = TrueTypeFont::open("fonts/DejaVuSans.ttf", 24);
    ASSERT_TRUE(font);
    TextStyle style;
    // The fixed width of 200 leaves free space around the two narrow letters, so the alignment
    // shows in which half has pixels.
    style.dimensions = {200, 0};
    style.hAlign = TextHAlign::Right;
    RenderedText right = font->render("II", style);
    ASSERT_EQ(right.image.width(), 200);
    EXPECT_EQ(opaqueCount(right.image, 0, 100), 0) << "right-aligned text leaves the left half empty";
    EXPECT_GT(opaqueCount(right.image, 100, 200), 20);

    TextStyle plain;
    RenderedText base = font->render("O", plain);
    TextStyle outlined = plain;
    outlined.outline = true;
    outlined.outlineWidth = 3;
    outlined.outlineColor = {255, 0, 0, 255};
    RenderedText thick = font->render("O", outlined);
    EXPECT_EQ(thick.boxOrigin, (Vec2{3, 3})) << "the margin holds the outline";
    EXPECT_GT(opaqueCount(thick.image, 0, thick.image.width()),
              opaqueCount(base.image, 0, base.image.width()));
    bool red = false;
    for (int y = 0; y < thick.image.height(); ++y) {
        // An exact match is needed, so at least one outline pixel must be pure, fully opaque red
        // and not a blend with the glyph.
        for (int x = 0; x < thick.image.width(); ++x)
            red |= thick.image.pixel(x, y) == Color4B{255, 0, 0, 255};
    }
    EXPECT_TRUE(red) << "outline pixels carry the outline colour";

    TextStyle shadowed = plain;
    shadowed.shadow = true;
    // The y axis points up here, so -4 moves the shadow down.
    shadowed.shadowOffset = {4, -4};
    shadowed.shadowColor = {0, 0, 255, 255};
    RenderedText shadow = font->render("I", shadowed);
    // Counts pure shadow pixels, those that neither the glyph nor edge smoothing has changed.
    int blue = 0;
    for (int y = 0; y < shadow.image.height(); ++y) {
        for (int x = 0; x < shadow.image.width(); ++x)
            blue += shadow.image.pixel(x, y) == Color4B{0, 0, 255, 255};
    }
    EXPECT_GT(blue, 10) << "the shadow shows beside the glyph, down and to the right";
}

TEST(SystemFonts, FamiliesMapToBundledFilesWithADefault) {
    SystemFonts& fonts = SystemFonts::shared();
    EXPECT_EQ(fonts.fileFor("Arial"), "fonts/DejaVuSans.ttf");
    EXPECT_EQ(fonts.fileFor("tahoma"), "fonts/DejaVuSans.ttf");
    EXPECT_EQ(fonts.fileFor("Arial Bold"), "fonts/DejaVuSans-Bold.ttf");
    EXPECT_EQ(fonts.fileFor("No Such Family"), fonts.defaultFile());
    // Confirms that the mapped path leads to a font that opens.
    EXPECT_TRUE(TrueTypeFont::open(fonts.fileFor("Arial"), 27));
}

TEST(BitmapFont, ParsesMetricsKerningAndPlacesGlyphs) {
    RefPtr<BitmapFont> font = BitmapFont::parse(kFont, "fonts");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lineHeight(), 12);
    EXPECT_EQ(font->base(), 10);
    EXPECT_EQ(font->fontSize(), 10);
    ASSERT_EQ(font->pageCount(), 1u);
    // The page file is joined to the folder passed to parse().
    EXPECT_EQ(font->pagePath(0), "fonts/test.png");
    ASSERT_NE(font->glyph('B'), nullptr);
    EXPECT_EQ(font->glyph('B')->rect, (Rect{8, 0, 7, 10}));
    EXPECT_EQ(font->glyph('Z'), nullptr);
    EXPECT_EQ(font->kerning('A', 'B'), -2);
    EXPECT_EQ(font->measureWidth("AB"), 15) << "9 + 8 - 2";
    // Kerning still applies across the skipped glyph; without it the width would be 17.
    EXPECT_EQ(font->measureWidth("AZB"), 15) << "unknown glyphs are skipped";

    TextStyle style;
    style.maxWidth = 20;
    // On one line this would be 15 + 4 + 15 = 34, over the limit of 20. It wraps into two lines of
    // 15, with height 2 x 12 = 24.
    EXPECT_EQ(font->measure("AB AB", style), (Size{15, 24}));
    std::vector<BitmapFont::PlacedGlyph> placed = font->place("AB", {});
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].quad, (Rect{0, 0, 8, 10})) << "top at 12 - yoffset 2, 10 high";
    EXPECT_EQ(placed[1].quad, (Rect{8, 0, 7, 10})) << "9 advance - 2 kerning + 1 xoffset";
}

TEST_F(QuietLog, BrokenBitmapFontsFailCleanly) {
    // After the empty text, the entries lack or spoil one thing each, such as the common line, the
    // page, the line height, a number, the closing quote or the glyphs. A bad value makes the
    // whole font fail, even a kerning amount after valid glyphs.
    const char* const broken[] = {
        "",
        "info face=x\n",
        "common lineHeight=12\nchar id=65 width=1 height=1\n",
        "common lineHeight=0\npage id=0 file=a.png\nchar id=65\n",
        "common lineHeight=12\npage id=0 file=a.png\nchar id=65 page=3\n",
        "common lineHeight=12\npage id=0 file=a.png\nchar id=x\n",
        "common lineHeight=12\npage id=0 file=a.png\nchar id=65 width=99999999\n",
        "common lineHeight=12\npage id=1 file=a.png\nchar id=65\n",
        "common lineHeight=12\npage id=0 file=\"\nchar id=65\n",
        "common lineHeight=12\npage id=0 file=a.png\n",
        "common lineHeight=12\npage id=0 file=a.png\nchar id=65\nkerning first=65 second=66 amount=z\n",
    };
    for (const char* text : broken) EXPECT_FALSE(BitmapFont::parse(text, "")) << text;
    EXPECT_FALSE(BitmapFont::load("fonts/missing.fnt"));
}
