/*
 * Renders real scenes through OpenGL and checks the colours of chosen pixels, covering sprites,
 * atlas frames, clipping, labels, progress and shape drawing, render targets, cascades, fades and
 * rotated frames. SetUp ties an offscreen view to the director and starts a scene with a dark blue
 * background; a test adds its nodes, calls shoot() to run a frame and copy the pixels into frame_,
 * and samples them with at(). A sample is always from the last read-back, so a change to the scene
 * shows only after another frame. Expected colours are worked out from the blending over
 * kBackground. Where no offscreen GL exists, the tests are skipped.
 */
#include <gtest/gtest.h>

#include "engine/core/ReleasePool.h"
#include "engine/platform/EglOffscreenView.h"
#include "engine/render/ShaderCache.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/GpuTest.h"

using namespace engine;

namespace {

// Real scenes run through the director onto an offscreen view of 128 x 128 pixels showing a
// 64 x 64 design area (two pixels per design unit), checked where a player would look.
class SceneScreenshotTest : public testing::Test {
protected:
    // Twice the 64-unit design size; the factor 2 in at() depends on this ratio, so the two must
    // change together.
    static constexpr int kPixels = 128;
    static constexpr Color4B kBackground{0, 0, 80, 255};

    void SetUp() override {
        std::string reason;
        // Skipping leaves SetUp early, but TearDown still runs, with view_ and scene_ still empty.
        if (!EglOffscreenView::isAvailable(&reason)) GTEST_SKIP() << "no offscreen GL: " << reason;
        view_ = EglOffscreenView::create({float(kPixels), float(kPixels)});
        ASSERT_TRUE(view_);
        director().reset();
        // The view and design size are set before any scene is created, because a scene takes its
        // content size from the design area and would be 0 x 0 without a view.
        director().setView(view_.get());
        director().setDesignResolutionSize(64, 64);
        scene_ = Scene::create();
        scene_->addChild(LayerColor::create(kBackground));
        director().runWithScene(scene_.get());
    }
    void TearDown() override {
        // The director is reset while the view it was given still exists. Draining the pool last
        // lets go of autoreleased nodes that a test created.
        scene_.reset();
        director().reset();
        view_.reset();
        ReleasePool::current().drain();
    }
    Director& director() { return Director::instance(); }
    // Runs a frame and reads it back.
    void shoot() {
        director().mainLoop(1.f / 60);
        frame_ = view_->readPixels();
        ASSERT_FALSE(frame_.empty());
    }
    // At design coordinates, y up.
    Color4B at(float x, float y) const { return frame_.pixel(int(x * 2), kPixels - 1 - int(y * 2)); }
    static RefPtr<Texture> solid(Color4B color, int size = 8) {
        return Texture::fromImage(Image(size, size, color));
    }
    // Turns a wanted size in design units into a scale: an 8-pixel texture shown 16 units wide
    // gets 2. The scene owns the sprite, so the returned pointer is good while it stays there.
    Sprite* sprite(Texture* texture, Vec2 position, Size size) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(position);
        s->setScale(size.width / texture->pixelWidth(), size.height / texture->pixelHeight());
        scene_->addChild(s);
        return s;
    }

    RefPtr<EglOffscreenView> view_;
    RefPtr<Scene> scene_;
    Image frame_;
};

}  // namespace

TEST_F(SceneScreenshotTest, SpritesShowTheirTextureTintAndBlend) {
    RefPtr<Texture> red = solid({255, 0, 0, 255});
    RefPtr<Texture> white = solid({255, 255, 255, 255});
    RefPtr<Texture> half = solid({255, 255, 255, 128});
    sprite(red.get(), {16, 48}, {16, 16});
    sprite(white.get(), {48, 48}, {16, 16})->setColor({0, 255, 0});
    Sprite* faded = sprite(white.get(), {16, 16}, {16, 16});
    faded->setOpacity(128);
    sprite(half.get(), {48, 16}, {16, 16})->setBlendFunc(BlendFunc::additive());
    shoot();
    EXPECT_TRUE(near(at(16, 48), {255, 0, 0, 255})) << at(16, 48);
    EXPECT_TRUE(near(at(48, 48), {0, 255, 0, 255})) << "tinted green" << at(48, 48);
    // White at 128/255 gives 128 in each channel, and the remaining 127/255 of the blue 80 adds
    // about 40, hence 168.
    EXPECT_TRUE(near(at(16, 16), {128, 128, 168, 255})) << "half opacity over the background" << at(16, 16);
    // A half-transparent white texture added on top of the background: src (128) * 128/255 + dst.
    Color4B added = at(48, 16);
    // 128 * 128 / 255 is about 64; red starts from 0 and blue from 80, so they end near 64 and
    // 144.
    EXPECT_NEAR(added.r, 64, 3) << added;
    EXPECT_NEAR(added.b, 144, 3) << added;
    EXPECT_TRUE(near(at(32, 32), kBackground)) << "between sprites";
}

TEST_F(SceneScreenshotTest, AtlasFramesAndGrayscaleProgram) {
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist"));
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName("coin.png");
    ASSERT_NE(frame, nullptr);
    Image atlas = Image::load("images/demo.png");
    // The expected colour comes from the atlas file itself, at the middle of the frame, so the
    // test does not hard-code the artwork.
    Color4B expected = atlas.pixel(int(frame->rect().midX()), int(frame->rect().midY()));
    ASSERT_EQ(expected.a, 255) << "the coin's centre is opaque";

    Sprite* coin = Sprite::createWithSpriteFrame(frame);
    coin->setPosition(16, 32);
    coin->setScale(16 / frame->originalSize().width);
    scene_->addChild(coin);
    Sprite* gray = Sprite::createWithSpriteFrame(frame);
    gray->setPosition(48, 32);
    gray->setScale(16 / frame->originalSize().width);
    gray->setShaderProgram(ShaderCache::shared().find("grayscale"));
    scene_->addChild(gray);
    shoot();
    EXPECT_TRUE(near(at(16, 32), expected, 8)) << at(16, 32) << " vs atlas " << expected;
    Color4B g = at(48, 32);
    // Equal channels prove the gray program ran; the lower bound on red rules out plain black,
    // which would also have equal channels.
    EXPECT_NEAR(g.r, g.g, 1) << g;
    EXPECT_NEAR(g.g, g.b, 1) << g;
    EXPECT_GT(g.r, 30) << "luminance of a coloured coin";
    // The frame cache is shared and TearDown does not clear it, so the frames are dropped here.
    SpriteFrameCache::shared().removeAllSpriteFrames();
}

TEST_F(SceneScreenshotTest, ClippedRegionStaysBackground) {
    ClippingRectNode* clip = ClippingRectNode::create({0, 0, 32, 64});
    scene_->addChild(clip);
    clip->addChild(LayerColor::create({255, 255, 0, 255}, 64, 64));
    shoot();
    EXPECT_TRUE(near(at(16, 32), {255, 255, 0, 255}));
    EXPECT_TRUE(near(at(48, 32), kBackground)) << "outside the clipping region";
    // The same child now shows at the same point, which proves that clipping had hidden it and not
    // its size or position.
    clip->setClippingEnabled(false);
    shoot();
    EXPECT_TRUE(near(at(48, 32), {255, 255, 0, 255}));
}

TEST_F(SceneScreenshotTest, LabelGlyphsCoverBackgroundPixels) {
    Label* label = Label::createWithSystemFont("WWW", "Arial", 20);
    ASSERT_NE(label, nullptr);
    label->setPosition(32, 32);
    label->setAnchorPoint({0.5f, 0.5f});
    label->enableOutline({255, 0, 0, 255}, 1);
    scene_->addChild(label);
    Label* bitmap = Label::createWithBMFont("fonts/demo_font.fnt", "MM");
    ASSERT_NE(bitmap, nullptr);
    bitmap->setScale(0.5f);
    bitmap->setAnchorPoint({0, 0});
    scene_->addChild(bitmap);
    shoot();
    auto count = [&](Rect box) {
        int changed = 0;
        // Half a design unit is one pixel, so each pixel in the box is tested once. Counting
        // changed pixels avoids depending on exact glyph shapes, which vary with the installed
        // font.
        for (float y = box.minY(); y < box.maxY(); y += 0.5f) {
            for (float x = box.minX(); x < box.maxX(); x += 0.5f) changed += !near(at(x, y), kBackground, 10);
        }
        return changed;
    };
    EXPECT_GT(count(label->getBoundingBox()), 40) << "TrueType glyph pixels";
    EXPECT_GT(count(bitmap->getBoundingBox()), 40) << "bitmap glyph pixels";
    // Guards against a count that would always be high: the strip along the top must be pure
    // background.
    EXPECT_EQ(count({0, 56, 64, 8}), 0) << "above both labels";
}

TEST_F(SceneScreenshotTest, RadialProgressHalfFilledAndDrawNodeShapes) {
    RefPtr<Texture> white = solid({255, 255, 255, 255});
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(white.get()));
    timer->setType(ProgressTimer::Type::Radial);
    timer->setPercentage(50);
    timer->setScale(4);  // 32 x 32 design units around (32, 40)
    timer->setPosition(32, 40);
    scene_->addChild(timer);
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidCircle({12, 8}, 6, 0, 36, 1, 1, {0, 1, 0, 1});
    shapes->drawSegment({30, 8}, {60, 8}, 2, {1, 0, 1, 1});
    scene_->addChild(shapes);
    shoot();
    // Half of a clockwise sweep from the top covers 180 degrees. The four samples lie 8 units off
    // the centre (32, 40), one in each quadrant, so a wrong start or direction would fail at least
    // one.
    EXPECT_TRUE(near(at(40, 48), {255, 255, 255, 255})) << "clockwise from noon: the right half";
    EXPECT_TRUE(near(at(40, 32), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(24, 48), kBackground)) << "the left half is still empty";
    EXPECT_TRUE(near(at(24, 32), kBackground));
    EXPECT_TRUE(near(at(12, 8), {0, 255, 0, 255})) << "circle centre";
    EXPECT_TRUE(near(at(45, 8), {255, 0, 255, 255})) << "thick segment";
    // Six units above the segment's centre line, so well outside its thickness.
    EXPECT_TRUE(near(at(45, 14), kBackground));
}

TEST_F(SceneScreenshotTest, RenderTargetDrawingsAddUpUntilCleared) {
    RenderTarget* target = RenderTarget::create(64, 64);
    // The 64 x 64 target centred here covers the design area exactly, so a point has the same
    // coordinates in the target and on screen.
    target->setPosition(32, 32);
    scene_->addChild(target);
    RefPtr<LayerColor> stroke = LayerColor::create({255, 0, 0, 64}, 32, 64);
    stroke->setBlendFunc(BlendFunc::additive());
    target->clear({0, 0, 0, 0});
    target->drawNode(stroke.get());
    shoot();
    Color4B once = at(16, 32);
    // No clear comes between the two drawings, so the second adds to the first. Only a clear
    // increase is demanded, not an exact colour.
    target->drawNode(stroke.get());
    shoot();
    Color4B twice = at(16, 32);
    EXPECT_GT(twice.r, once.r + 20) << once << " then " << twice;
    EXPECT_TRUE(near(at(48, 32), kBackground)) << "the undrawn half of the target is transparent";
    // The clear colour uses channels from 0 to 1, unlike the byte colours it is compared with.
    target->clear({0, 1, 0, 1});
    shoot();
    EXPECT_TRUE(near(at(16, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(48, 32), {0, 255, 0, 255}));

    // A node handed over and let go at once still draws: its texture lives until the pass is drawn.
    {
        RefPtr<Texture> red = solid({255, 0, 0, 255});
        Sprite* once = Sprite::createWithTexture(red.get());
        once->setPosition(48, 32);
        once->setScale(2);
        target->drawNode(once);
    }
    // Drops the pool's hold on the sprite before the frame that draws it; the local texture
    // reference has already ended with the block.
    ReleasePool::current().drain();
    shoot();
    EXPECT_TRUE(near(at(48, 32), {255, 0, 0, 255})) << at(48, 32);

    // The target shows the right way up: a strip drawn along its bottom stays at the bottom.
    target->clear({0, 0, 0, 0});
    target->drawNode(LayerColor::create({255, 255, 255, 255}, 64, 16));
    shoot();
    EXPECT_TRUE(near(at(32, 8), {255, 255, 255, 255})) << at(32, 8);
    // Row 56 mirrors row 8 in a height of 64, so an upside-down target would show the white strip
    // here.
    EXPECT_TRUE(near(at(32, 56), kBackground)) << at(32, 56);
}

TEST_F(SceneScreenshotTest, CascadedOpacityAndColourReachChildrenAtDrawTime) {
    RefPtr<Texture> white = solid({255, 255, 255, 255});
    Node* group = Node::create();
    group->setCascadeOpacityEnabled(true);
    group->setCascadeColorEnabled(true);
    scene_->addChild(group);
    Sprite* child = Sprite::createWithTexture(white.get());
    child->setPosition(32, 32);
    child->setScale(2);
    group->addChild(child);
    group->setOpacity(128);
    group->setColor({255, 0, 0});
    shoot();
    // The child keeps its own white and full opacity; the group's values alone make it red at half
    // strength. Red is 128, and the blue 80 behind it is reduced to 80 * 127 / 255, about 40.
    EXPECT_TRUE(near(at(32, 32), {128, 0, 40, 255}))
        << "half-transparent red over the background" << at(32, 32);
}

TEST_F(SceneScreenshotTest, FadeTransitionDarkensOutAndBackIn) {
    director().mainLoop(1.f / 60);
    Scene* next = Scene::create();
    next->addChild(LayerColor::create({0, 200, 0, 255}));
    director().pushSceneWithFade(next, 1.0f);
    auto run = [&](float seconds) {
        // Adding a half rounds to the nearest whole frame, so 0.25 s gives 15 frames and 0.5 s
        // gives 30, even if the float product falls slightly short.
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) director().mainLoop(1.f / 60);
        frame_ = view_->readPixels();
    };
    run(0.25f);
    Color4B quarter = at(32, 32);
    // The one-second fade spends its first half darkening and its second brightening. A quarter
    // in, the blue 80 is halved to 40; at three quarters the green 200 has come back to 100. The
    // last run goes past the end, to 1.25 s.
    EXPECT_NEAR(quarter.b, 40, 6) << "the old scene half hidden by the black curtain" << quarter;
    run(0.5f);
    Color4B threeQuarters = at(32, 32);
    EXPECT_NEAR(threeQuarters.g, 100, 8) << "the new scene half out of the curtain" << threeQuarters;
    run(0.5f);
    EXPECT_TRUE(near(at(32, 32), {0, 200, 0, 255})) << at(32, 32);
    EXPECT_EQ(director().getRunningScene(), next);
}

TEST_F(SceneScreenshotTest, RotatedFramesShowUpright) {
    // A 4 x 2 picture of four coloured quarters, stored turned clockwise as a 2 x 4 texture.
    const Color4B quarters[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                    {{0, 0, 255, 255}, {255, 255, 255, 255}}};
    Image stored(2, 4);
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 2; ++sx) {
            // For example, the picture's top-left pixel (0, 0) is stored at sx = 1, sy = 0, the
            // top right of the texture, as a clockwise turn demands. Halving x picks the quarter,
            // as each one is two pixels wide and one high.
            int x = sy, y = 1 - sx;  // the picture pixel that lands at (sx, sy)
            stored.setPixel(sx, sy, quarters[y][x / 2]);
        }
    }
    RefPtr<Texture> texture = Texture::fromImage(stored);
    texture->setSampling(false, false);
    // The rectangle gives the upright size, 4 x 2, although the texture is 2 x 4; the final flag
    // marks the frame as rotated.
    auto frame = makeRef<SpriteFrame>(texture, Rect{0, 0, 4, 2}, true);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame.get());
    sprite->setPosition(32, 32);
    sprite->setScale(8);  // 32 x 16 design units
    scene_->addChild(sprite);
    EXPECT_EQ(sprite->getContentSize(), (Size{4, 2}));
    shoot();
    // The sprite spans 16 to 48 across and 24 to 40 up, 8 units per picture pixel. The samples
    // fall in the middle of the four corner pixels, away from the edges between colours.
    EXPECT_TRUE(near(at(20, 36), quarters[0][0])) << "top-left" << at(20, 36);
    EXPECT_TRUE(near(at(44, 36), quarters[0][1])) << "top-right" << at(44, 36);
    EXPECT_TRUE(near(at(20, 28), quarters[1][0])) << "bottom-left" << at(20, 28);
    EXPECT_TRUE(near(at(44, 28), quarters[1][1])) << "bottom-right" << at(44, 28);
}
