/*
 * Draws layers with a blurred background and checks the passes a frame takes, the lifetime of the
 * blur's shader programs and the resulting pixels. BlurredLayer is the common subject: its visit()
 * hands the ordinary layer drawing to visitWithBlur(), which runs it directly or through the blur
 * passes. The first tests read frame statistics and the size of the shared shader cache, and the
 * screenshot test reads pixels back. Layers from create() also have a reference in the release
 * pool, so the tests drain it to let that reference go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/services/CustomShadersCache.h"
#include "app/services/LayerBlur.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/GpuTest.h"

using engine::AffineTransform;
using engine::Renderer;

namespace {

// A layer with a blurred background, wired as the game's windows are.
class BlurredLayer : public engine::Layer, public LayerBlur {
public:
    // The result is autoreleased, so a caller needs a parent node or an IntrusivePtr to keep it
    // beyond the next drain of the pool. A failed init() gives null.
    static BlurredLayer* create() {
        auto layer = make_intrusive<BlurredLayer>();
        return layer->init() ? engine::autoreleased(std::move(layer)) : nullptr;
    }
    // The callback names Layer::visit explicitly, since a plain visit() would come back here and
    // recurse. It captures the arguments by reference and so must run before visitWithBlur()
    // returns.
    void visit(Renderer& renderer, const AffineTransform& parent, bool dirty) override {
        visitWithBlur(*this, renderer, [&] { Layer::visit(renderer, parent, dirty); });
    }
};

void drawFrame(Renderer& renderer, engine::Node& root, float size) {
    renderer.beginFrame({size, size}, {0, 0, size, size}, {size, size});
    root.visit(renderer, AffineTransform::identity(), true);
    renderer.endFrame();
}

// A white square over the lower-left quarter of a size x size design area.
engine::Sprite* whiteQuarter(float size) {
    // One texture serves all these sprites and lives until the process ends, so it is no part of
    // what a test creates and releases.
    static IntrusivePtr<engine::Texture> white =
        engine::Texture::fromImage(engine::Image(4, 4, {255, 255, 255, 255}));
    engine::Sprite* sprite = engine::Sprite::createWithTexture(white.get());
    sprite->setAnchorPoint({0, 0});
    // The scale turns texture pixels into half the design size: for size 64 and a texture 4 pixels
    // wide it is 64 / 2 / 4 = 8, so the square covers 32 units from the origin.
    sprite->setScale(size / 2 / white->pixelWidth());
    return sprite;
}

}  // namespace

TEST(LayerBlur, DrawsThroughTwoPassesOnlyWhileOn) {
    Renderer renderer;
    IntrusivePtr<engine::Scene> scene = engine::Scene::create();
    BlurredLayer* layer = BlurredLayer::create();
    layer->addChild(whiteQuarter(64));
    scene->addChild(layer);
    EXPECT_FALSE(layer->getIsUseBlur());
    EXPECT_EQ(layer->getBlurRadius(), 10);

    // Only a layer that is both blurred and visible costs the two passes. The last step checks
    // that switching the blur off brings the count back to zero.
    struct Step {
        bool blur;
        bool visible;
        std::size_t passes;
    } steps[] = {{false, true, 0}, {true, true, 2}, {true, false, 0}, {false, true, 0}};
    for (const Step& step : steps) {
        layer->setIsUseBlur(step.blur);
        layer->setVisible(step.visible);
        drawFrame(renderer, *scene, 64);
        EXPECT_EQ(layer->getIsUseBlur(), step.blur);
        EXPECT_EQ(renderer.lastFrameStats().targetPasses, step.passes) << step.blur << step.visible;
        EXPECT_GE(renderer.lastFrameStats().drawCalls, step.visible ? 1u : 0u);
    }
    engine::ReleasePool::current().drain();
}

// The pause window and its kin open and close again and again over a battle.
TEST(LayerBlur, OpeningAndClosingBlurredLayersKeepsTheShaderCacheBounded) {
    Renderer renderer;
    IntrusivePtr<engine::Scene> scene = engine::Scene::create();
    std::size_t largest = 0;
    for (int round = 0; round < 200; ++round) {
        // This pointer keeps the layer alive after it leaves the scene, so the blur can be
        // switched off or left on while the layer still exists.
        IntrusivePtr<BlurredLayer> layer = BlurredLayer::create();
        layer->setIsUseBlur(true);
        scene->addChild(layer.get());
        drawFrame(renderer, *scene, 32);
        // Measured while the layer is open and drawn, which is when its programs are in use.
        largest = std::max(largest, CustomShadersCache::shared().size());
        if (round % 2) layer->setIsUseBlur(false);  // switched off before closing, or closed while on
        // The scene, the local pointer and the release pool each hold a reference. All three must
        // go before the layer is destroyed and its programs can leave the cache.
        layer->removeFromParent();
        layer.reset();
        engine::ReleasePool::current().drain();
    }
    EXPECT_LE(largest, 2u) << "one program per pass of the one open layer";
    EXPECT_EQ(CustomShadersCache::shared().size(), 0u);
}

TEST(LayerBlur, WithoutItsProgramTheLayerDrawsDirectly) {
    // setSink() returns the sink it replaces, so this variable holds the previous one for
    // restoring, while messages about the missing files go nowhere.
    engine::Log::Sink quiet = engine::Log::setSink([](std::string_view, std::string_view) {});
    Renderer renderer;
    IntrusivePtr<BlurredLayer> layer = BlurredLayer::create();
    engine::FileUtils& files = engine::FileUtils::shared();
    std::string root = files.resourceRoot();
    // The root is wrong only while the blur is switched on. It is valid again before the frame is
    // drawn, so the checks below also show that drawing does not try to load the programs a second
    // time.
    files.setResourceRoot("/nonexistent");
    layer->setIsUseBlur(true);
    files.setResourceRoot(root);
    engine::Log::setSink(quiet);

    drawFrame(renderer, *layer, 32);
    // The setting still reads as on although the frame had no blur passes: it tells what was asked
    // for, not what was drawn.
    EXPECT_TRUE(layer->getIsUseBlur());
    EXPECT_EQ(renderer.lastFrameStats().targetPasses, 0u);
    EXPECT_EQ(CustomShadersCache::shared().size(), 0u);
    layer.reset();
    engine::ReleasePool::current().drain();
}

class LayerBlurScreenshotTest : public GpuTest {
protected:
    void shoot(engine::Node& root) {
        beginFrame();
        root.visit(renderer(), AffineTransform::identity(), true);
        endFrame();
    }
    // Rows (or columns) of the frame across the quarter's edge at 32.
    std::vector<int> across(bool horizontal) {
        // The line runs at 16, through the middle of the white square, so it crosses one edge only
        // and stays clear of the corner.
        std::vector<int> values;
        for (int t = 0; t < kSize; ++t) values.push_back(horizontal ? pixelAt(t, 16).r : pixelAt(16, t).r);
        return values;
    }
    // Counts values from 13 to 242. Anything within 12 of pure black or white is taken as
    // unblended.
    static int blended(const std::vector<int>& values) {
        return int(std::count_if(values.begin(), values.end(), [](int v) { return v > 12 && v < 243; }));
    }
};

TEST_F(LayerBlurScreenshotTest, ASharpEdgeBecomesAGradient) {
    IntrusivePtr<engine::Node> root = engine::Node::create();
    // An opaque black layer lies beneath, so pixels outside the square have a known value and the
    // red channel alone tells black from white.
    root->addChild(engine::LayerColor::create({0, 0, 0, 255}, kSize, kSize));
    BlurredLayer* layer = BlurredLayer::create();
    layer->addChild(whiteQuarter(kSize));
    root->addChild(layer);

    shoot(*root);
    EXPECT_EQ(blended(across(true)), 0) << "without blur the edge is sharp";

    layer->setIsUseBlur(true);
    for (int frame = 0; frame < 2; ++frame) {
        // Then again after a lost context: the blur programs are rebuilt from their files.
        if (frame == 1) renderer().recreateGpuObjects();
        shoot(*root);
        for (bool horizontal : {true, false}) {
            // Both directions are checked because a blur that worked along one axis only would
            // leave the other edge sharp.
            std::vector<int> row = across(horizontal);
            EXPECT_GE(blended(row), 6) << "frame " << frame << (horizontal ? " across" : " down");
            // Sorted when read backwards means that the values never rise from the white end to
            // the black end.
            EXPECT_TRUE(std::is_sorted(row.rbegin(), row.rend())) << "fades from white to black";
            EXPECT_GE(row[2], 243) << "far inside stays white";
            EXPECT_LE(row[kSize - 3], 12) << "far outside stays black";
            // Pixel 32 is the first one past the edge, and 88 to 168 is accepted there. A blur
            // that shifted the picture sideways would move the middle grey away from this spot.
            EXPECT_NEAR(row[32], 128, 40) << "the edge sits at half grey";
        }
    }

    layer->setIsUseBlur(false);
    shoot(*root);
    EXPECT_EQ(blended(across(true)), 0) << "sharp again once off";
    engine::ReleasePool::current().drain();
}
