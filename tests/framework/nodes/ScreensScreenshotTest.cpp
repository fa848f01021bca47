/*
 * Renders sample screens offscreen and judges them by their pixels: how much a dialog's shadow
 * dims what lies behind it, and how blur changes an edge. A test starts a screen with run(),
 * advances it and reads a picture with shoot(), then looks up pixels through at(). Pictures of the
 * same scene before and after one change are compared, so the order of the shots matters. Without
 * offscreen GL the tests are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/services/LayerBlur.h"
#include "engine/platform/EglOffscreenView.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/LayerExt.h"
#include "framework/nodes/SmartScene.h"
#include "support/GpuTest.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using engine::Color4B;

// A screen layer drawn blurred, wired as the game's pause-style windows are.
class BlurredScreen : public LayerExt, public LayerBlur {
public:
    static BlurredScreen* create() {
        auto layer = make_intrusive<BlurredScreen>();
        // The local pointer owns the layer while init() runs, so a failed init frees it and yields
        // null. On success the release pool takes over that reference, and the caller must hold
        // its own to keep the layer.
        return layer->init() ? engine::autoreleased(std::move(layer)) : nullptr;
    }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) override {
        // The normal drawing is passed as a function for the blur to call. It must name
        // LayerExt::visit: a plain visit() would come back here and recurse without end.
        visitWithBlur(*this, renderer, [&] { LayerExt::visit(renderer, parent, dirty); });
    }
};

// The sample screens run through the director onto an offscreen view of the design size
// (960 x 640, one pixel a design unit); the pictures are kept in the test's folder.
class ScreensScreenshotTest : public FrameworkTest {
protected:
    static constexpr int kWidth = 960, kHeight = 640;

    void SetUp() override {
        FrameworkTest::SetUp();
        std::string reason;
        // The skip leaves SetUp before a view exists, yet TearDown still runs, so it must cope
        // with an empty view_.
        if (!engine::EglOffscreenView::isAvailable(&reason)) GTEST_SKIP() << "no offscreen GL: " << reason;
        view_ = engine::EglOffscreenView::create({float(kWidth), float(kHeight)});
        ASSERT_TRUE(view_);
        engine::Director::instance().setView(view_.get());
        engine::Director::instance().setDesignResolutionSize(kWidth, kHeight);
        SmartScene::setOpacityBackLayer(204);
    }
    void TearDown() override {
        // The director was given a bare pointer to the view, so the base fixture's teardown runs
        // before the view is let go.
        FrameworkTest::TearDown();
        view_.reset();
    }
    SmartScene* run(engine::Layer* main) {
        SmartScene* scene = SmartScene::create(main);
        engine::Director::instance().runWithScene(scene);
        frame(0);
        return scene;
    }
    // Runs the frames and reads the last one back, saved as name.
    engine::Image shoot(const char* name, int frames = 1, float dt = 1.f / 60) {
        // At least one frame is needed, otherwise the picture shows whatever was drawn earlier.
        for (int i = 0; i < frames; ++i) frame(dt);
        engine::Image picture = view_->readPixels();
        EXPECT_TRUE(picture.savePng(dir_ / name)) << name;
        return picture;
    }
    // At design coordinates, y up.
    static Color4B at(const engine::Image& picture, int x, int y) {
        // Picture rows count from the top: y 600 is row 640 - 1 - 600 = 39.
        return picture.pixel(x, kHeight - 1 - y);
    }
    static int brightness(Color4B c) { return c.r + c.g + c.b; }
    static void tap(engine::Vec2 at) {
        auto& input = engine::Director::instance().getInputDispatcher();
        input.touchesBegan({{1, at}});
        input.touchesEnded({{1, at}});
    }

    IntrusivePtr<engine::EglOffscreenView> view_;
};

}  // namespace

TEST_F(ScreensScreenshotTest, ThePlayDialogStandsUndimmedOverTheDimmedFirstScreen) {
    ASSERT_TRUE(engine::SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist"));
    IntrusivePtr<LayerExt> screen = xmlLoader::load_node<LayerExt>("ini/first_scene.xml");
    ASSERT_TRUE(screen);
    run(screen.get());
    engine::Image before = shoot("first_screen.png", 60);

    tap({480, 320});
    engine::Image dialog = shoot("play_dialog.png", 6, 0.1f);
    // Background spots away from the panel (which spans 196..764 x 156..484) and the moving pieces.
    const int spots[][2] = {{60, 600}, {60, 40}, {900, 40}, {480, 60}, {880, 360}};
    for (const auto& [x, y] : spots) {
        Color4B lit = at(before, x, y), dimmed = at(dialog, x, y);
        // A spot that was dark to begin with would prove nothing about dimming. With a black
        // shadow at 204 of 255, a fifth of the light remains: 300 drops to about 60, under the
        // limit of 300 * 3 / 10 + 6 = 96.
        EXPECT_GT(brightness(lit), 60) << x << "x" << y << lit;
        EXPECT_LT(brightness(dimmed), brightness(lit) * 3 / 10 + 6)
            << x << "x" << y << lit << " -> " << dimmed;
    }
    EXPECT_TRUE(near(at(dialog, 230, 190), {0x22, 0x30, 0x4A, 255}, 3)) << "panel " << at(dialog, 230, 190);
    EXPECT_TRUE(near(at(dialog, 198, 320), {0xF2, 0xB1, 0x34, 255}, 3)) << "border " << at(dialog, 198, 320);

    tap({480, 220});
    engine::Image after = shoot("closed.png", 6, 0.1f);
    for (const auto& [x, y] : spots)
        EXPECT_TRUE(near(at(after, x, y), at(before, x, y), 3)) << "lit again at " << x << "x" << y;
    // The back-button flag is a by-name property, which the loader notes before handing it over.
    EXPECT_EQ(logged("not dispathed node by name[play_dialog]"), int(lines_.size())) << lines_.front();
}

TEST_F(ScreensScreenshotTest, ABlurredScreenLayerSoftensASharpEdge) {
    write("half.xml", R"(<node type="layerext"><children>
        <node type="sprite" name="white" image="images/square.png" pos="240x320" scale="480x640"/>
        </children></node>)");
    IntrusivePtr<BlurredScreen> layer = BlurredScreen::create();
    ASSERT_TRUE(layer);
    layer->load("half.xml");
    ASSERT_NE(layer->getChildByName("white"), nullptr);
    run(layer.get());
    // Reads 80 pixels of one row around the edge at x 480, which is index 40.
    auto across = [](const engine::Image& picture) {
        std::vector<int> row;
        for (int x = 440; x < 520; ++x) row.push_back(at(picture, x, 320).r);
        return row;
    };
    auto blended = [](const std::vector<int>& row) {
        // Counts the greys; values within 12 of black or white pass as pure.
        return std::count_if(row.begin(), row.end(), [](int v) { return v > 12 && v < 243; });
    };

    EXPECT_EQ(blended(across(shoot("sharp.png"))), 0) << "without blur the edge is sharp";
    layer->setIsUseBlur(true);
    std::vector<int> row = across(shoot("blurred.png"));
    EXPECT_GE(blended(row), 10);
    // The reverse iterators read from right to left, where the values may not fall, so from left
    // to right the brightness never rises again.
    EXPECT_TRUE(std::is_sorted(row.rbegin(), row.rend())) << "fades from white to black";
    EXPECT_GE(row.front(), 243) << "far inside stays white";
    EXPECT_LE(row.back(), 12) << "far outside stays black";
    EXPECT_NEAR(row[40], 128, 40) << "the edge sits at half grey";
    layer->setIsUseBlur(false);
}

TEST_F(ScreensScreenshotTest, TheFirstScreenBuildsIntoABlurredLayerAndShowsSoftened) {
    ASSERT_TRUE(engine::SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist"));
    IntrusivePtr<BlurredScreen> layer = BlurredScreen::create();
    ASSERT_TRUE(layer);
    layer->load("ini/first_scene.xml");
    ASSERT_NE(layer->getChildByPath("menu/play"), nullptr);
    run(layer.get());
    // The steepest step between neighbours along a row through the Play button and its borders.
    auto steepest = [](const engine::Image& picture) {
        int most = 0;
        for (int x = 360; x < 600; ++x)
            most = std::max(most,
                            std::abs(brightness(at(picture, x + 1, 320)) - brightness(at(picture, x, 320))));
        return most;
    };
    // Half a second lets the screen settle. The blurred picture follows one frame later, so little
    // but the blur differs.
    int sharp = steepest(shoot("first_screen_sharp.png", 30));
    layer->setIsUseBlur(true);
    int soft = steepest(shoot("first_screen_blurred.png"));
    EXPECT_GT(sharp, 150) << "the button's border stands out";
    // This is integer division: a sharp step of 200 allows at most 65 when blurred.
    EXPECT_LT(soft, sharp / 3);
    layer->setIsUseBlur(false);
}
