/*
 * Writes small atlases, a plist plus a PNG, into a temporary directory and checks which sprite
 * frames come out of them. readAtlas is tested for what it puts in an Atlas, and the shared
 * SpriteFrameCache for lookup by name and for its two ways of removal. Both caches involved are
 * shared by the whole process, so the fixture empties them after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Image.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Builds one key and dictionary pair. The extra text goes in unescaped after the rotated flag and
// must itself consist of whole key and value pairs.
std::string frameEntry(const std::string& name, const std::string& rect, bool rotated,
                       const std::string& extra = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + extra + "</dict>";
}

// The metadata text lands beside the frames dictionary, not inside it, and has to bring its own
// key.
std::string plist(const std::string& frames, const std::string& metadata = "") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict>" + metadata + "</dict></plist>";
}

class SpriteFrameCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // setSink returns the sink it replaces, so quiet_ holds the earlier sink for TearDown to
        // put back, not the silent one.
        quiet_ = Log::setSink([](std::string_view, std::string_view) {});
    }
    void TearDown() override {
        SpriteFrameCache::shared().removeAllSpriteFrames();
        TextureCache::shared().removeAllTextures();
        Log::setSink(quiet_);
    }
    void writeTexture(const std::string& name, int w, int h) {
        // ASSERT_TRUE works only in a function that returns void, and a failure leaves this helper
        // rather than the calling test.
        ASSERT_TRUE(Image(w, h).savePng(dir_ / name));
    }

    testing_support::TempDir dir_;
    Log::Sink quiet_;
};

}  // namespace

TEST_F(SpriteFrameCacheTest, ReadsFramesBesideTheirTexture) {
    writeTexture("units.png", 64, 32);
    // Bounds are checked against the 64 x 32 texture after the rotation swap. outside.png ends at
    // 60 + 10 = 70. turned_outside.png is 4 x 20 but takes up 20 x 4 when rotated, so it ends at
    // 50 + 20 = 70; without the swap it would end at 54 and be kept by mistake. broken.png lacks
    // its last brace.
    std::string frames = frameEntry("tower/cannon.png", "{{2,4},{10,20}}", false,
                                    "<key>offset</key><string>{1,-2}</string>"
                                    "<key>sourceSize</key><string>{14,24}</string>") +
                         frameEntry("turned.png", "{{20,0},{30,8}}", true) +
                         frameEntry("outside.png", "{{60,0},{10,10}}", false) +
                         frameEntry("turned_outside.png", "{{50,0},{4,20}}", true) +
                         frameEntry("broken.png", "{{1,2}", false);
    dir_.write("units.plist", plist(frames));

    Atlas atlas;
    ASSERT_TRUE(SpriteFrameCache::readAtlas(dir_ / "units.plist", atlas));
    ASSERT_TRUE(atlas.texture);
    EXPECT_EQ(atlas.texture->pixelWidth(), 64) << "the sibling .png";
    ASSERT_EQ(atlas.frames.size(), 2u) << "frames outside the texture or unreadable are skipped";

    SpriteFrameCache& cache = SpriteFrameCache::shared();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(dir_ / "units.plist"));
    SpriteFrame* cannon = cache.getSpriteFrameByName("tower/cannon.png");
    ASSERT_NE(cannon, nullptr) << "names may hold slashes";
    EXPECT_EQ(cannon->rect(), (Rect{2, 4, 10, 20}));
    EXPECT_EQ(cannon->offset(), (Vec2{1, -2}));
    // The source size from the plist wins over the 10 x 20 of the frame itself.
    EXPECT_EQ(cannon->originalSize(), (Size{14, 24}));
    EXPECT_FALSE(cannon->isRotated());
    SpriteFrame* turned = cache.getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr) << "a rotated 30 x 8 frame fills 8 x 30 texels";
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->originalSize(), (Size{30, 8})) << "no source size: the frame's own";
    EXPECT_EQ(cache.getSpriteFrameByName("outside.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, MetadataNamesTheTextureAndFailuresAreClean) {
    writeTexture("sheet.png", 16, 16);
    // The texture is called sheet.png and there is no named.png, so this loads only if the
    // metadata is followed.
    dir_.write("named.plist",
               plist(frameEntry("a.png", "{{0,0},{4,4}}", false),
                     "<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string>"
                     "</dict>"));
    dir_.write("orphan.plist", plist(frameEntry("a.png", "{{0,0},{4,4}}", false)));
    // A valid plist without a frames dictionary counts as a failure, not as an atlas with no
    // frames.
    dir_.write("empty.plist", "<plist><dict/></plist>");
    Atlas atlas;
    ASSERT_TRUE(SpriteFrameCache::readAtlas(dir_ / "named.plist", atlas));
    EXPECT_EQ(atlas.texture->pixelWidth(), 16);
    EXPECT_FALSE(SpriteFrameCache::readAtlas(dir_ / "orphan.plist", atlas)) << "its texture is missing";
    EXPECT_FALSE(SpriteFrameCache::readAtlas(dir_ / "empty.plist", atlas));
    EXPECT_FALSE(SpriteFrameCache::readAtlas(dir_ / "missing.plist", atlas));
}

TEST_F(SpriteFrameCacheTest, RemovesUnusedAndPerAtlasFrames) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("images/demo.plist"));
    std::size_t all = cache.size();
    // More than three frames must be there at first, so that the later count of two shows a real
    // removal.
    ASSERT_GT(all, 3u);
    ASSERT_NE(cache.getSpriteFrameByName("coin.png"), nullptr);

    // The lookup returns a plain pointer; the RefPtr adds the outside reference that marks the
    // frame as in use.
    RefPtr<SpriteFrame> held = cache.getSpriteFrameByName("coin.png");
    RefPtr<SpriteFrame> manual = makeRef<SpriteFrame>(held->texture(), Rect{0, 0, 1, 1});
    cache.addSpriteFrame(manual.get(), "manual.png");
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.size(), 2u) << "only frames held elsewhere stay";
    // Unlike the removal of unused frames, this one does not look at references: coin.png leaves
    // the cache although held still points to it.
    cache.removeSpriteFramesFromFile("images/demo.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("coin.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("manual.png"), manual.get())
        << "frames added by hand belong to no atlas";
}
