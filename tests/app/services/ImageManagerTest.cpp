/*
 * Checks how the image service turns names into frames, textures and sprites. An atlas is loaded
 * under an alias, its frames get keys of the form alias::frame, and sprite() looks for such a key
 * before it tries the name as an image file. Unloading goes by the frames an atlas registered, not
 * by how their keys look. The manager, the texture cache and the release pool outlive a test, so
 * the fixture has to undo its loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/services/ImageManager.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/resources/Image.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "support/TempDir.h"

using engine::Size;

namespace {

constexpr const char* kDemo = "images/demo.plist";  // 11 frames, tower.png is 64 x 64
constexpr std::size_t kDemoFrames = 11;

class ImageManagerTest : public testing::Test {
protected:
    void SetUp() override {
        quiet_ = engine::Log::setSink(
            [this](std::string_view, std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        // The order matters: unloading gives up the frames, draining the pool releases what still
        // waits there, and only then can the texture cache tell which textures are unused. Atlases
        // that the test has already unloaded may be named again.
        for (const std::string& atlas : loaded_) images().unload_plist(atlas);
        images().unload_plist(kDemo);
        engine::ReleasePool::current().drain();
        engine::TextureCache::shared().removeUnusedTextures();
        engine::Log::setSink(quiet_);
    }
    static ImageManager& images() { return ImageManager::shared(); }

    // An atlas of one 4 x 2 frame named "dot.png" in a 16 x 16 texture; returns the list's path.
    std::string tinyAtlas(const std::string& name) {
        // The list names no texture, so it is found by the shared base name: the .png has to lie
        // beside the .plist.
        EXPECT_TRUE(engine::Image(16, 16, {255, 255, 255, 255}).savePng(dir_ / (name + ".png")));
        loaded_.push_back(dir_.write(name + ".plist", R"(<?xml version="1.0"?><plist version="1.0"><dict>
            <key>frames</key><dict><key>dot.png</key><dict>
              <key>frame</key><string>{{0,0},{4,2}}</string><key>rotated</key><false/>
            </dict></dict></dict></plist>)"));
        return loaded_.back();
    }

    testing_support::TempDir dir_;
    std::vector<std::string> loaded_;
    std::vector<std::string> log_;
    engine::Log::Sink quiet_;
};

}  // namespace

TEST_F(ImageManagerTest, AtlasFramesAreKeyedByAliasAndLoadedOnce) {
    ASSERT_TRUE(images().load_plist(kDemo, "demo"));
    engine::SpriteFrame* tower = images().spriteFrame("demo::tower.png");
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->rect().size, (Size{64, 64}));
    EXPECT_EQ(images().frameCount(), kDemoFrames);
    EXPECT_EQ(images().textureForPLIST(kDemo), tower->texture());
    EXPECT_EQ(images().spriteFrame("tower.png"), nullptr);

    // The second load reports success but registers nothing: the new alias yields no keys, and the
    // frame found under the old one is the same object.
    EXPECT_TRUE(images().load_plist(kDemo, "again"));
    EXPECT_EQ(images().frameCount(), kDemoFrames) << "a loaded atlas is left alone";
    EXPECT_EQ(images().spriteFrame("again::tower.png"), nullptr);
    EXPECT_EQ(images().spriteFrame("demo::tower.png"), tower);

    images().unload_plist(kDemo);
    EXPECT_EQ(images().frameCount(), 0u);
    EXPECT_EQ(images().spriteFrame("demo::tower.png"), nullptr);
    EXPECT_EQ(images().textureForPLIST(kDemo), nullptr);
    EXPECT_FALSE(images().isLoaded(kDemo));
}

TEST_F(ImageManagerTest, AtlasAndAliasTextsAreMacroExpandedAndTheFileStandsInForNoAlias) {
    Macros::set("imagedir", "images");
    Macros::set("demoalias", "ui");
    ASSERT_TRUE(images().load_plist("##imagedir##/demo.plist", "##demoalias##"));
    EXPECT_TRUE(images().spriteFrame("ui::star.png"));
    EXPECT_TRUE(images().isLoaded(kDemo));
    // Unloading expands its text too, so the macros may be erased only after this call.
    images().unload_plist("##imagedir##/demo.plist");
    Macros::erase("imagedir");
    Macros::erase("demoalias");

    std::string tiny = tinyAtlas("tiny");
    ASSERT_TRUE(images().load_plist(tiny));
    EXPECT_TRUE(images().spriteFrame(tiny + "::dot.png"));
    EXPECT_FALSE(images().load_plist(dir_ / "absent.plist"));
    EXPECT_FALSE(images().isLoaded(dir_ / "absent.plist"));
}

TEST_F(ImageManagerTest, UnloadRemovesExactlyTheFramesItsAtlasRegistered) {
    ASSERT_TRUE(images().load_plist(kDemo, "a"));
    ASSERT_TRUE(images().load_plist(tinyAtlas("nested"), "a::b"));  // its keys begin with "a::" too
    std::string first = tinyAtlas("first"), second = tinyAtlas("second");
    ASSERT_TRUE(images().load_plist(first, "shared"));
    ASSERT_TRUE(images().load_plist(second, "shared"));
    // Both atlases contain dot.png and share an alias, so they compete for one key. The texture
    // tells whose frame holds it.
    engine::SpriteFrame* fromSecond = images().spriteFrame("shared::dot.png");
    ASSERT_EQ(fromSecond->texture(), images().textureForPLIST(second)) << "the later atlas wins a key";

    images().unload_plist("a");  // by alias
    EXPECT_FALSE(images().isLoaded(kDemo));
    EXPECT_EQ(images().spriteFrame("a::tower.png"), nullptr);
    // Dropping everything that begins with "a::" would have taken this frame as well, though it
    // belongs to the nested atlas.
    EXPECT_TRUE(images().spriteFrame("a::b::dot.png"));

    // The first atlas has lost its only key to the second, so unloading it must not remove that
    // key.
    images().unload_plist(first);
    EXPECT_EQ(images().spriteFrame("shared::dot.png"), fromSecond) << "a key taken over stays";
    images().unload_plist(second);
    EXPECT_EQ(images().spriteFrame("shared::dot.png"), nullptr);
    images().unload_plist("not loaded");
    // What remains is the single frame of the nested atlas.
    EXPECT_EQ(images().frameCount(), 1u);
}

TEST_F(ImageManagerTest, SpriteTakesTheFrameThenTheImageFileElseNull) {
    ASSERT_TRUE(images().load_plist(kDemo, "demo"));
    // A file literally named like a frame key: the frame comes first.
    std::string clash = tinyAtlas("clash");
    // The file is 3 x 3 and the atlas frame 4 x 2, so the size in the table below shows which of
    // the two was found.
    ASSERT_TRUE(engine::Image(3, 3).savePng(dir_ / "clash::dot.png"));
    ASSERT_TRUE(images().load_plist(clash, dir_ / "clash"));

    struct Case {
        std::string name;
        bool found;
        Size size;
    } cases[] = {
        {"demo::tower.png", true, {64, 64}},
        {"images/square.png", true, {1, 1}},
        {dir_ / "clash::dot.png", true, {4, 2}},
        {"demo::missing.png", false, {}},
        {"other::loading.png", false, {}},
        {"images/missing.png", false, {}},
        {"images/demo.plist", false, {}},  // a file, but no image
        {"", false, {}},
    };
    for (const Case& c : cases) {
        engine::Sprite* sprite = images().sprite(c.name);
        EXPECT_EQ(sprite != nullptr, c.found) << c.name;
        // frameOrImage has to find and miss the same names as sprite.
        EXPECT_EQ(images().frameOrImage(c.name) != nullptr, c.found) << c.name;
        if (sprite) {
            EXPECT_EQ(sprite->getContentSize(), c.size) << c.name;
        }
    }
    EXPECT_EQ(images().spriteFrame("images/square.png"), nullptr) << "spriteFrame never reads files";
    EXPECT_TRUE(images().texture("images/square.png"));
    EXPECT_EQ(images().texture("images/missing.png"), nullptr);

    // This name already failed in the table above, so its one message has been used up and a
    // further request must stay quiet.
    log_.clear();
    images().sprite("demo::missing.png");
    EXPECT_TRUE(log_.empty()) << "a missing name is logged once only";
}

TEST_F(ImageManagerTest, ReservedAtlasesUnloadTogetherAndDropTexturesNobodyUses) {
    ASSERT_TRUE(images().load_plist(kDemo, "demo"));
    std::string tiny = tinyAtlas("kept");
    ASSERT_TRUE(images().load_plist(tiny, "kept"));
    // Read while the atlas is still loaded, because textureForPLIST gives null after the unload.
    std::string demoTexture = images().textureForPLIST(kDemo)->path();
    IntrusivePtr<engine::Sprite> inUse = images().sprite("kept::dot.png");
    images().addUnloadPlist(kDemo);
    images().addUnloadPlist(tiny);
    // A mark for an atlas that is not loaded must not disturb the others.
    images().addUnloadPlist("never loaded");
    // Releases what waits only in the pool, so that the sprite held by inUse is the user that
    // counts when unused textures are dropped.
    engine::ReleasePool::current().drain();

    images().unloadReservedPlists();
    EXPECT_FALSE(images().isLoaded(kDemo));
    EXPECT_FALSE(images().isLoaded(tiny));
    EXPECT_EQ(engine::TextureCache::shared().find(demoTexture), nullptr) << "nobody held the demo texture";
    EXPECT_TRUE(engine::TextureCache::shared().find(dir_ / "kept.png")) << "a live sprite keeps its texture";

    ASSERT_TRUE(images().load_plist(kDemo, "demo"));
    // Had the mark from before survived, this call would unload the atlas that was just loaded
    // again.
    images().unloadReservedPlists();
    EXPECT_TRUE(images().isLoaded(kDemo)) << "the marks were cleared";
}
