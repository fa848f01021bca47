/*
 * Builds studio nodes against the sample content pack and checks how fonts, images, titles and
 * callbacks are resolved. The fixture loads the demo atlas and redirects the log into a list, so a
 * test can check both the fallback that was chosen and the message about it. Small trees come from
 * inline XML, while the last test loads a complete demo file through the shared loader. The
 * loader, both caches and the Director are shared instances, which the teardown empties before the
 * next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioButton.h"
#include "engine/studio/StudioCallbackHandler.h"
#include "engine/studio/StudioFile.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/Timeline.h"

using namespace engine;

namespace {

// Files built against the sample content pack: its fonts, its demo atlas and its images.
class StudioContentTest : public testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        previousSink =
            Log::setSink([this](std::string_view, std::string_view line) { logs.emplace_back(line); });
        // The sink is already in place, so messages from loading the atlas are collected as well.
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist"));
    }
    void TearDown() override {
        StudioLoader::instance().reset();
        SpriteFrameCache::shared().removeAllSpriteFrames();
        TextureCache::shared().removeAllTextures();
        Director::instance().reset();
        // The sink is put back last because the one in use captures this fixture, and the resets
        // above may still log.
        Log::setSink(previousSink);
    }
    // Gives null when the text does not parse. Wrapping the new root in a RefPtr keeps the tree
    // alive for the caller.
    RefPtr<Node> build(const char* xml) {
        RefPtr<StudioFile> file = StudioFile::parse(xml, "content.csb");
        return file ? RefPtr<Node>(file->createNode()) : nullptr;
    }
    bool logged(std::string_view part) const {
        for (const auto& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    Log::Sink previousSink;
    std::vector<std::string> logs;
};

}  // namespace

TEST_F(StudioContentTest, TextNodesTakeTheirFontByTheFileRule) {
    // The five nodes cover no font, a TrueType path, a bitmap font path, a plain family name and a
    // path that cannot be opened.
    RefPtr<Node> root = build(R"(<studio><node>
        <node kind="text" name="plain" text="Hello"/>
        <node kind="text" name="ttf" text="Hi" font="fonts/DejaVuSans-Bold.ttf" fontsize="32" align="right"/>
        <node kind="text" name="bitmap" text="123" font="fonts/demo_font.fnt"/>
        <node kind="text" name="family" text="x" font="Tahoma" fontsize="14" align="left" color="#ff0000"/>
        <node kind="text" name="missing" text="y" font="fonts/none.ttf" fontsize="12"/>
      </node></studio>)");
    ASSERT_TRUE(root);
    struct Case {
        const char* name;
        const char* text;
        Label::Kind kind;
        const char* font;
        float size;
        TextHAlign align;
    };
    // A font file that cannot be opened falls back to the complete default, Arial at 20, and its
    // own fontsize of 12 is not kept. A size of 0 in this table means that the size is not
    // compared.
    const Case cases[] = {
        {"plain", "Hello", Label::Kind::SystemFont, "Arial", 20, TextHAlign::Left},
        {"ttf", "Hi", Label::Kind::TrueType, "fonts/DejaVuSans-Bold.ttf", 32, TextHAlign::Right},
        {"bitmap", "123", Label::Kind::BitmapFont, "fonts/demo_font.fnt", 0, TextHAlign::Left},
        {"family", "x", Label::Kind::SystemFont, "Tahoma", 14, TextHAlign::Left},
        {"missing", "y", Label::Kind::SystemFont, "Arial", 20, TextHAlign::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A dynamic_cast of a null pointer is null, so a missing child and one of the wrong type
        // both stop at the assertion.
        auto* label = dynamic_cast<Label*>(root->getChildByName(c.name));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getKind(), c.kind);
        EXPECT_EQ(label->getFontName(), c.font);
        if (c.size > 0) {
            EXPECT_EQ(label->getFontSize(), c.size);
        }
        EXPECT_EQ(label->getHorizontalAlignment(), c.align);
        EXPECT_GT(label->getContentSize().width, 0) << "laid out headless";
    }
    EXPECT_EQ(root->getChildByName("family")->getColor(), (Color3B{255, 0, 0}));
    EXPECT_TRUE(logged("font \"fonts/none.ttf\" of \"missing\" cannot be opened"));
}

TEST_F(StudioContentTest, ImagesFallBackToAtlasFramesThenImageFiles) {
    RefPtr<Node> root = build(R"(<studio><node>
        <node kind="sprite" name="frame" image="star.png"/>
        <node kind="sprite" name="file" image="images/square.png"/>
        <node kind="sprite" name="resolved" image="demo::coin.png"/>
        <node kind="sprite" name="none" image="nowhere.png"/>
      </node></studio>)");
    ASSERT_TRUE(root);
    auto sprite = [&](const char* name) { return dynamic_cast<Sprite*>(root->getChildByName(name)); };
    // Comparing pointers shows that the sprite uses the cached frame itself and not an equal copy.
    EXPECT_EQ(sprite("frame")->getSpriteFrame(), SpriteFrameCache::shared().getSpriteFrameByName("star.png"));
    // Checked first, because a null texture would equal a failed cache lookup and let the next
    // comparison pass.
    ASSERT_TRUE(sprite("file")->getTexture());
    EXPECT_EQ(sprite("file")->getTexture(), TextureCache::shared().find("images/square.png"));
    EXPECT_EQ(sprite("resolved")->getSpriteFrame(), nullptr) << "aliases need the game's resolver";
    EXPECT_EQ(sprite("none")->getSpriteFrame(), nullptr);
    EXPECT_TRUE(logged("nowhere.png"));

    // The resolver strips the six characters of "demo::" and looks up the rest, so
    // "demo::coin.png" finds the frame "coin.png". Null means that it has no answer for the name.
    StudioLoader::instance().setImageResolver([](const std::string& image) -> SpriteFrame* {
        return image.starts_with("demo::") ? SpriteFrameCache::shared().getSpriteFrameByName(image.substr(6))
                                           : nullptr;
    });
    RefPtr<Node> again = build(R"(<studio><node kind="sprite" image="demo::coin.png"/></studio>)");
    EXPECT_EQ(static_cast<Sprite*>(again.get())->getSpriteFrame(),
              SpriteFrameCache::shared().getSpriteFrameByName("coin.png"));
}

TEST_F(StudioContentTest, ButtonsShowATitle) {
    RefPtr<Node> root =
        build(R"(<studio><node kind="button" name="bt_play" image="button_normal.png" title="Play"
        font="fonts/DejaVuSans.ttf" fontsize="18" titlecolor="10,20,30"/></studio>)");
    // The button is the root of this file, so no lookup by name is needed.
    auto* button = dynamic_cast<StudioButton*>(root.get());
    ASSERT_TRUE(button);
    Label* title = button->getTitleLabel();
    ASSERT_TRUE(title);
    EXPECT_EQ(button->getTitleText(), "Play");
    EXPECT_EQ(title->getFontName(), "fonts/DejaVuSans.ttf");
    EXPECT_EQ(title->getFontSize(), 18);
    EXPECT_EQ(title->getColor(), (Color3B{10, 20, 30}));
    Size size = button->getContentSize();
    // The file gives no size, so the button takes the original size of its image, and the title
    // sits in the middle of that.
    EXPECT_EQ(size, SpriteFrameCache::shared().getSpriteFrameByName("button_normal.png")->originalSize());
    EXPECT_EQ(title->getPosition(), (Vec2{size.width / 2, size.height / 2}));

    // The label pointer was fetched before this call and still shows the new text, so the label is
    // updated in place. The # signs are kept literally.
    button->setTitleText("#bt_play#");
    EXPECT_EQ(title->getString(), "#bt_play#");
    auto plain = RefPtr<StudioButton>(StudioButton::create());
    EXPECT_EQ(plain->getTitleLabel(), nullptr) << "no title, no label";
    EXPECT_EQ(plain->getTitleText(), "");
}

TEST_F(StudioContentTest, TheDemoFileBuildsCleanly) {
    RefPtr<Node> demo = StudioLoader::instance().createNode("studio/demo.csb");
    ASSERT_TRUE(demo);
    // The message is evaluated only when the check fails, and then the list has a first line to
    // show.
    EXPECT_TRUE(logs.empty()) << logs.front();
    EXPECT_TRUE(dynamic_cast<Label*>(demo->getChildByName("title")));
    auto* play = dynamic_cast<StudioButton*>(demo->getChildByName("bt_play"));
    ASSERT_TRUE(play);
    EXPECT_EQ(play->getTitleText(), "Play");
    EXPECT_TRUE(
        dynamic_cast<Sprite*>(StudioLoader::findNode(demo.get(), "tower_group/coin"))->getSpriteFrame());
    // The timeline is requested separately by the same path; building the tree does not return it.
    RefPtr<Timeline> timeline = StudioLoader::instance().createTimeline("studio/demo.csb");
    ASSERT_TRUE(timeline);
    EXPECT_TRUE(timeline->hasAnimation("intro"));
    EXPECT_TRUE(timeline->hasAnimation("loop"));

    // A tree built without a handler class gets its callbacks bound afterwards.
    struct Handler : StudioCallbackHandler {
        ClickCallback onLocateClickCallback(const std::string& name) override {
            asked.push_back(name);
            // The callback captures nothing, so it may outlive the handler, which is destroyed
            // before the tree.
            return [](Ref*) {};
        }
        std::vector<std::string> asked;
    } handler;
    // The button keeps the name from the file even while nothing is bound to it, which makes late
    // binding possible.
    EXPECT_EQ(play->getCallbackName(), "cb_play");
    EXPECT_FALSE(play->hasClickCallback());
    // The result counts the buttons bound by this call, so a second pass gives 0.
    EXPECT_EQ(StudioLoader::bindCallbacks(demo.get(), handler), 1);
    EXPECT_TRUE(play->hasClickCallback());
    EXPECT_EQ(StudioLoader::bindCallbacks(demo.get(), handler), 0) << "bound buttons are left alone";
    // One entry after two passes shows that a bound button is not even asked about again.
    EXPECT_EQ(handler.asked, std::vector<std::string>{"cb_play"});
}
