/*
 * Draws small scenes on a real GL context and reads single pixels back to check coverage,
 * blending, clipping, shading, render targets and texture orientation. Drawing goes between
 * beginFrame() and endFrame(), and pixels are read after the frame has ended. Positions count y
 * upwards from the bottom. Colour checks allow a small tolerance, because blending and conversion
 * to bytes round.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/resources/Texture.h"
#include "support/GpuTest.h"

using namespace engine;

namespace {

// Pixel checks on a real GL context: what a player would see for the renderer's basic promises.
class GlesRenderTest : public GpuTest {
protected:
    // Without a material the quad has no texture, so its colour comes from the vertices alone.
    void fill(Rect rect, Color4B color, Material material = {}) {
        renderer().drawQuad(Renderer::makeQuad({}, rect, color), material);
    }
};

}  // namespace

TEST_F(GlesRenderTest, ColouredQuadCoversItsRectOnly) {
    beginFrame({0, 0, 1, 1});
    // Covers x 16 to 48 and y 16 to 32. The points read lie inside it, above it and to its left.
    fill({16, 16, 32, 16}, {255, 128, 0, 255});
    endFrame();
    EXPECT_TRUE(near(pixelAt(32, 24), {255, 128, 0, 255})) << pixelAt(32, 24);
    EXPECT_TRUE(near(pixelAt(32, 40), {0, 0, 255, 255})) << "above the quad stays background";
    EXPECT_TRUE(near(pixelAt(8, 24), {0, 0, 255, 255}));
}

TEST_F(GlesRenderTest, FourBlendPresetsOverAKnownBackground) {
    // Alpha 128 is about 0.5. Both alpha presets give red 128 and keep half the blue, 127; the
    // premultiplied one expects red already scaled to 128. Additive keeps the blue at 255, and
    // disable writes the red as it is.
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B vertex;  // premultiplied only for the premultiplied preset
        Color4B expected;
    };
    // Half-transparent red over opaque blue.
    const Case cases[] = {
        {"disable", BlendFunc::disable(), {255, 0, 0, 128}, {255, 0, 0, 128}},
        {"alphapremultiplied", BlendFunc::alphaPremultiplied(), {128, 0, 0, 128}, {128, 0, 127, 191}},
        {"alphanonpremultiplied", BlendFunc::alphaNonPremultiplied(), {255, 0, 0, 128}, {128, 0, 127, 191}},
        {"additive", BlendFunc::additive(), {255, 0, 0, 128}, {128, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        beginFrame({0, 0, 1, 1});
        fill({0, 0, 64, 64}, c.vertex, {nullptr, c.blend});
        endFrame();
        Color4B got = pixelAt(32, 32);
        // Alpha is set to 0 on both sides, so just the colour channels are compared.
        EXPECT_TRUE(near({got.r, got.g, got.b, 0}, {c.expected.r, c.expected.g, c.expected.b, 0}))
            << c.name << got;
    }
}

TEST_F(GlesRenderTest, ScissorLeavesTheClippedRegionBackground) {
    beginFrame({0, 0, 0, 1});
    renderer().pushScissor({0, 0, 32, 64});
    fill({0, 0, 64, 64}, {0, 255, 0, 255});
    renderer().popScissor();
    // Uses the same material as the clipped fill, yet must not be drawn under its scissor. The
    // strip reaches x = 48, which the scissor had cut off.
    fill({0, 0, 64, 8}, {255, 0, 0, 255});
    endFrame();
    EXPECT_TRUE(near(pixelAt(16, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(48, 32), {0, 0, 0, 255})) << "clipped away";
    EXPECT_TRUE(near(pixelAt(48, 4), {255, 0, 0, 255})) << "after the pop nothing is clipped";
}

TEST_F(GlesRenderTest, GrayscaleProgramGivesEqualChannelsAndKeepsAlpha) {
    // A single colour throughout, so filtering cannot affect the sample. The expected grey is 59.8
    // + 23.48 + 10.26, about 93.5.
    Image image(2, 2, {200, 40, 90, 255});
    RefPtr<Texture> texture = Texture::fromImage(image);
    beginFrame({0, 0, 0, 1});
    fill({0, 0, 64, 64}, {255, 255, 255, 255},
         {texture.get(), BlendFunc::disable(), ShaderCache::shared().find("grayscale")});
    endFrame();
    Color4B got = pixelAt(32, 32);
    EXPECT_NEAR(got.r, got.g, 1);
    EXPECT_NEAR(got.g, got.b, 1);
    EXPECT_NEAR(got.r, 0.299 * 200 + 0.587 * 40 + 0.114 * 90, 2);
    EXPECT_EQ(got.a, 255);
}

TEST_F(GlesRenderTest, RenderTargetAccumulatesUntilCleared) {
    RefPtr<Texture> target = Texture::createRenderTarget(64, 64);
    auto drawTarget = [&] {
        Quad q = Renderer::makeQuad({}, {0, 0, 64, 64}, {255, 255, 255, 255});
        Renderer::setTexCoords(q, *target, {0, 0, 64, 64}, false);
        renderer().drawQuad(q, {target.get()});
    };
    // Two passes of a quarter-strength red add up; a second frame shows both.
    for (int pass = 0; pass < 2; ++pass) {
        // Clears the screen but not the target, whose content has to last from one frame to the
        // next.
        beginFrame({0, 0, 0, 1});
        renderer().beginTarget(target.get());
        // Additive blending scales the red by its alpha: 64 * 64 / 255 is about 16 per pass, so
        // two passes give 32.
        renderer().drawQuad(Renderer::makeQuad({}, {0, 0, 32, 64}, {64, 0, 0, 64}),
                            {nullptr, BlendFunc::additive()});
        // Must come before drawTarget(): GL leaves the result undefined when a texture is sampled
        // while it is being drawn into.
        renderer().endTarget();
        drawTarget();
        endFrame();
    }
    EXPECT_TRUE(near(pixelAt(16, 32), {32, 0, 0, 255}, 3)) << pixelAt(16, 32);
    EXPECT_TRUE(near(pixelAt(48, 32), {0, 0, 0, 255})) << "undrawn part of the target is transparent";

    renderer().clearTarget(target.get(), {0, 1, 0, 1});
    beginFrame({0, 0, 0, 1});
    drawTarget();
    endFrame();
    EXPECT_TRUE(near(pixelAt(16, 32), {0, 255, 0, 255})) << "clearing outside a frame happens at once";
}

TEST_F(GlesRenderTest, TexturedQuadSamplesTheRightWayUp) {
    Image image(2, 2, {0, 0, 0, 255});
    image.setPixel(0, 0, {255, 0, 0, 255});  // top-left of the picture
    // Four bits per channel still hold 0 and 255 exactly, so both formats share the same expected
    // colours.
    for (PixelFormat format : {PixelFormat::RGBA8888, PixelFormat::RGBA4444}) {
        // Shared state that fromImage() picks up, so it is set before the texture is made and put
        // back after the loop.
        Texture::setDefaultPixelFormat(format);
        RefPtr<Texture> t = Texture::fromImage(image);
        t->setSampling(false, false);
        beginFrame();
        // Each texel is stretched over a 32x32 block. The points (16, 48) and (16, 16) are the
        // centres of the upper and lower left blocks, so a flipped picture would swap their
        // colours.
        fill({0, 0, 64, 64}, {255, 255, 255, 255}, {t.get()});
        endFrame();
        EXPECT_TRUE(near(pixelAt(16, 48), {255, 0, 0, 255})) << "top-left";
        EXPECT_TRUE(near(pixelAt(16, 16), {0, 0, 0, 255})) << "bottom-left";
    }
    Texture::setDefaultPixelFormat(PixelFormat::RGBA8888);
}
