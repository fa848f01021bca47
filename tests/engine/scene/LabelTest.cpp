/*
 * Checks the size, font kind and drawing of labels made from TrueType, system and bitmap fonts.
 * Expected sizes are measured with the same font files opened directly, so the tests hold no fixed
 * pixel sizes. The drawing tests run one frame on a backend without real output and read the
 * renderer's statistics. No main loop runs here, so the fixture drains the release pool itself
 * after each test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/NullBackend.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/TrueTypeFont.h"
#include "engine/scene/Label.h"

using namespace engine;

namespace {

class LabelTest : public testing::Test {
protected:
    void SetUp() override {
        // Silences the log, since some tests ask for missing fonts on purpose. The call returns
        // the previous sink, which has to be put back afterwards.
        old_ = Log::setSink([](std::string_view, std::string_view) {});
    }
    void TearDown() override {
        // Frees the labels before the old sink returns, so anything logged while they are
        // destroyed stays quiet too.
        ReleasePool::current().drain();
        Log::setSink(old_);
    }
    Log::Sink old_;
};

}  // namespace

// A missing font file gives a null label, while an unknown system family still gives a usable one.
TEST_F(LabelTest, CreationFailsCleanlyForFontsThatCannotOpen) {
    EXPECT_EQ(Label::createWithTTF("x", "fonts/missing.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithBMFont("fonts/missing.fnt", "x"), nullptr);
    Label* system = Label::createWithSystemFont("Hello", "No Such Family", 20);
    ASSERT_NE(system, nullptr) << "unknown families take the default font";
    EXPECT_EQ(system->getKind(), Label::Kind::SystemFont);
    EXPECT_GT(system->getContentSize().width, 0);

    Label* label = Label::createWithTTF("x", "fonts/DejaVuSans.ttf", 20);
    ASSERT_NE(label, nullptr);
    // Switching an existing label to a missing font reports false and leaves it on the font it
    // had.
    EXPECT_FALSE(label->setTTFFontName("fonts/missing.ttf"));
    EXPECT_FALSE(label->setBMFontFilePath("fonts/missing.fnt"));
    EXPECT_EQ(label->getKind(), Label::Kind::TrueType) << "a failed switch changes nothing";
}

TEST_F(LabelTest, ContentSizeFollowsTextWrapAndDimensions) {
    Label* label = Label::createWithTTF("", "fonts/DejaVuSans.ttf", 20);
    ASSERT_NE(label, nullptr);
    // An empty string takes no space at all, not even the height of one line.
    EXPECT_EQ(label->getContentSize(), (Size{0, 0}));
    label->setString("one two three");
    Size line = label->getContentSize();
    RefPtr<TrueTypeFont> font = TrueTypeFont::open("fonts/DejaVuSans.ttf", 20);
    // The label rounds its measured width up to whole units, while the line height is used as it
    // is.
    EXPECT_FLOAT_EQ(line.width, std::ceil(font->measureWidth("one two three")));
    EXPECT_FLOAT_EQ(line.height, font->lineHeight());

    // The box holds "one two" with 2 units to spare, so "three" moves to a second line. The label
    // then reports the width of the box and not that of its longest line.
    label->setWidth(font->measureWidth("one two") + 2);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * font->lineHeight())
        << "wraps at the dimensions' width";
    EXPECT_FLOAT_EQ(label->getContentSize().width, font->measureWidth("one two") + 2);
    label->setAlignment(TextHAlign::Right);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * font->lineHeight())
        << "alignment moves, never resizes";

    label->setDimensions(0, 0);
    // With the fixed box switched off by zeros, this limit does the wrapping. It has room for
    // "three" alone, so each word gets its own line.
    label->setMaxLineWidth(font->measureWidth("three") + 1);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 3 * font->lineHeight());
    label->enableOutline({255, 0, 0, 255}, 2);
    label->enableShadow();
    label->enableGlow({255, 255, 0, 255});
    EXPECT_FLOAT_EQ(label->getContentSize().height, 3 * font->lineHeight()) << "effects keep the text box";

    // Naming a system font is enough to switch the label over from its TrueType file. The size set
    // next applies to the new font.
    label->setSystemFontName("Arial");
    label->setSystemFontSize(40);
    EXPECT_EQ(label->getKind(), Label::Kind::SystemFont);
    EXPECT_GT(label->getContentSize().height, 3 * font->lineHeight());
}

TEST_F(LabelTest, BitmapFontLabelsMeasureFromTheFontTable) {
    Label* label = Label::createWithBMFont("fonts/demo_font.fnt", "AB");
    ASSERT_NE(label, nullptr);
    RefPtr<BitmapFont> font = BitmapFont::load("fonts/demo_font.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(label->getContentSize(), (Size{font->measureWidth("AB"), font->lineHeight()}));
    // Half of the font's own size halves both the width and the line height.
    ASSERT_TRUE(label->setBMFontFilePath("fonts/demo_font.fnt", {}, font->fontSize() / 2));
    EXPECT_EQ(label->getContentSize(), (Size{font->measureWidth("AB") / 2, font->lineHeight() / 2}))
        << "a font size scales the glyphs";

    Renderer renderer(std::make_unique<NullBackend>());
    renderer.beginFrame({100, 100}, {0, 0, 100, 100}, {100, 100});
    // Two lines of four letters make eight quads; the line break draws nothing. The glyphs share
    // one texture page, so they fit into one draw call.
    label->setString("ABBA\nABBA");
    label->visit(renderer, AffineTransform::identity(), true);
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().quads, 8u) << "one quad per visible glyph";
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1u) << "one page, one draw call";
}

// The whole text is drawn from a single texture, so two letters still make one quad, unlike bitmap
// font labels with one per glyph.
TEST_F(LabelTest, TrueTypeLabelDrawsOneTexturedQuad) {
    Label* label = Label::createWithSystemFont("Hi", "Arial", 20);
    ASSERT_NE(label, nullptr);
    Renderer renderer(std::make_unique<NullBackend>());
    renderer.beginFrame({100, 100}, {0, 0, 100, 100}, {100, 100});
    label->visit(renderer, AffineTransform::identity(), true);
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().quads, 1u);
}

// Shadow offsets and widths past what the text renderer holds are clamped where the label takes
// them, so no pixel count is made from a value that does not fit; the label still draws.
TEST_F(LabelTest, ExtremeShadowOffsetsAndWidthsAreClampedAndStillDraw) {
    // Comparisons with NaN are false, so a plain minimum and maximum check can let it through; it
    // needs its own cases beside infinity.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Size offset;
        float width;
        Vec2 offsetSeen;
        float widthSeen;
    };
    // Offsets are limited on both sides, but widths only run from 0 up, so minus infinity becomes
    // 0. NaN turns into 0 for its own component only: {nan, 3} is stored as {0, 3}. The value 2^31
    // is one more than a signed 32-bit integer can hold.
    const Case cases[] = {
        {"offset 2^31", {2147483648.f, -2147483648.f}, 0, {kMaxShadowOffset, -kMaxShadowOffset}, 0},
        {"infinite offset", {inf, -inf}, 0, {kMaxShadowOffset, -kMaxShadowOffset}, 0},
        {"offset not a number", {nan, 3}, 0, {0, 3}, 0},
        {"infinite width", {2, -2}, inf, {2, -2}, kMaxTextExtent},
        {"width not a number", {2, -2}, nan, {2, -2}, 0},
        {"negative infinite width", {2, -2}, -inf, {2, -2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::createWithTTF("Hi there", "fonts/DejaVuSans.ttf", 20);
        ASSERT_NE(label, nullptr);
        label->enableShadow({0, 0, 0, 255}, c.offset, 2);
        label->setWidth(c.width);
        // Exact comparison is intended: a NaN that slipped through would not equal anything and
        // would fail here.
        EXPECT_EQ(label->getTextStyle().shadowOffset, c.offsetSeen);
        EXPECT_EQ(label->getDimensions().width, c.widthSeen);
        Renderer renderer(std::make_unique<NullBackend>());
        renderer.beginFrame({100, 100}, {0, 0, 100, 100}, {100, 100});
        label->visit(renderer, AffineTransform::identity(), true);
        renderer.endFrame();
        EXPECT_EQ(renderer.lastFrameStats().quads, 1u);
    }
    // The width given at creation ends up as the maximum line width, and the same upper limit
    // applies to it.
    Label* bitmap = Label::createWithBMFont("fonts/demo_font.fnt", "x", TextHAlign::Left, inf);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getMaxLineWidth(), kMaxTextExtent);
}
