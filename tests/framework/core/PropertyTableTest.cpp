/*
 * Checks the loader's property table from end to end with one large description. The first test
 * loads it and reads every value back from the nodes, the second compares the table's rows with
 * the attributes the description uses, and the third draws it offscreen and samples pixels. They
 * share the fixture, which books the test kinds, loads the demo atlas and sets the macros before
 * anything is loaded. Expected numbers here mirror the values in the description, so the two have
 * to be changed together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "app/core/node_helpers.h"
#include "engine/platform/EglOffscreenView.h"
#include "engine/render/ShaderCache.h"
#include "engine/resources/Image.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/core/PropertyTable.h"
#include "framework/core/xmlLoader.h"
#include "support/GpuTest.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/TestKinds.h"

namespace {

using engine::Node;

constexpr const char* kDescription = DECKGUARD_TEST_DATA_DIR "/framework/property_table.xml";

// The description of every property row, built on the demo atlas.
class PropertyTableTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        bookTestKinds();
        // The description names its images by atlas frame, so the frames must be in the cache
        // before it is loaded. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(engine::SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist"));
        // These two values come back below as the button's text and its sound, which shows that
        // macros are replaced in property values.
        Macros::set("title", "Guard");
        Macros::set("sound_button", "audio/sound/button.mp3");
    }

    template <class T>
    T* find(std::string_view path) {
        // Null stands for a missing path as well as for a node of another class. The path starts
        // below root_, with a slash between levels, as in "menu/item". A fatal assertion cannot be
        // used in a function that returns a value.
        auto* node = dynamic_cast<T*>(getNodeByPath(root_.get(), path));
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    // Gives the cache's own frame, so the comparisons below ask for the same object and not merely
    // for an equal one.
    static engine::SpriteFrame* frame(const char* name) {
        return engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
    }

    IntrusivePtr<Node> root_;
};

}  // namespace

TEST_F(PropertyTableTest, EveryRowReachesTheNode) {
    root_ = xmlLoader::load_node(kDescription);
    ASSERT_TRUE(root_);
    EXPECT_EQ(root_->getName(), "screen");
    EXPECT_TRUE(root_->isCascadeOpacityEnabled());
    EXPECT_FALSE(root_->isCascadeColorEnabled());

    auto* plain = find<Node>("plain");
    EXPECT_EQ(plain->getPosition(), (engine::Vec2{110, 210})) << "pos, then x and y";
    EXPECT_FLOAT_EQ(plain->getScaleX(), 2);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 2);
    EXPECT_FLOAT_EQ(plain->getRotation(), 30);
    EXPECT_EQ(plain->getContentSize(), (engine::Size{40, 20}));
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(plain->getGlobalZOrder(), 2);
    EXPECT_EQ(plain->getAnchorPoint(), (engine::Vec2{0, 1}));
    EXPECT_EQ(plain->getTag(), 17);
    EXPECT_TRUE(plain->isCascadeColorEnabled());
    EXPECT_TRUE(plain->isCascadeOpacityEnabled());
    EXPECT_EQ(plain->getOpacity(), 128);
    EXPECT_EQ(plain->getColor(), (engine::Color3B{255, 128, 0}));
    // Programs are looked up in the shared cache, so equal pointers mean the named program was
    // assigned.
    EXPECT_EQ(plain->getShaderProgram(), engine::ShaderCache::shared().find("grayscale"));
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u) << "the animation runs";
    auto* squashed = find<Node>("squashed");
    // Unlike "plain", which has 2 on both axes, this node shows that each axis can have a scale of
    // its own.
    EXPECT_FLOAT_EQ(squashed->getScaleX(), 2);
    EXPECT_FLOAT_EQ(squashed->getScaleY(), 0.5f);
    EXPECT_EQ(squashed->getShaderProgram(), engine::ShaderCache::shared().find("default"));
    EXPECT_EQ(find<Node>("unshaded")->getShaderProgram(), nullptr);
    // A name that finds no program leaves the node without one and is reported once.
    EXPECT_EQ(logged("cannot create GL shader program by name or path: [no_such_program]"), 1);

    EXPECT_EQ(find<engine::Sprite>("coin")->getSpriteFrame(), frame("coin.png")) << "an atlas frame";
    auto* tile = find<engine::Sprite>("tile");
    ASSERT_NE(tile->getTexture(), nullptr) << "the image file";
    // The size comes from the image file itself, which is a single pixel.
    EXPECT_EQ(tile->getContentSize(), (engine::Size{1, 1}));
    EXPECT_TRUE(tile->isTextureRepeat());
    EXPECT_EQ(tile->getBlendFunc(), engine::BlendFunc::alphaNonPremultiplied());
    auto* part = find<engine::Sprite>("part");
    EXPECT_EQ(part->getTextureRect(), (engine::Rect{100, 2, 32, 32}));
    // The content size follows the 32x32 cut from the texture, not the whole texture.
    EXPECT_EQ(part->getContentSize(), (engine::Size{32, 32}));
    auto* fitted = find<engine::Sprite>("fitted");
    // The two ratios are 96 / 48 = 2 and 48 / 48 = 1. The larger is used for both axes, so the
    // picture fills the area without distortion and overlaps it in height.
    EXPECT_FLOAT_EQ(fitted->getScaleX(), 2) << "96x48 around 48x48, the larger scale";
    EXPECT_FLOAT_EQ(fitted->getScaleY(), 2);

    auto* bar = find<engine::ProgressTimer>("bar");
    // The factory builds a timer without a sprite, so the image property has to create it; the
    // blend function is then found on that inner sprite.
    ASSERT_NE(bar->getSprite(), nullptr);
    EXPECT_EQ(bar->getSprite()->getSpriteFrame(), frame("bar_fill.png"));
    EXPECT_EQ(bar->getSprite()->getBlendFunc(), engine::BlendFunc::additive());
    EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::Bar);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    // A midpoint at the left edge and a change rate along x only make the bar fill from left to
    // right. The screen test below samples both halves.
    EXPECT_EQ(bar->getMidpoint(), (engine::Vec2{0, 0.5f}));
    EXPECT_EQ(bar->getBarChangeRate(), (engine::Vec2{1, 0}));
    EXPECT_EQ(find<engine::ProgressTimer>("radial")->getType(), engine::ProgressTimer::Type::Radial);

    auto* slider = find<engine::Slider>("slider");
    EXPECT_EQ(slider->getBarSprite()->getSpriteFrame(), frame("bar_back.png"));
    ASSERT_NE(slider->getProgressBarSprite(), nullptr);
    EXPECT_EQ(slider->getBallSprite()->getSpriteFrame(), frame("coin.png"));
    EXPECT_EQ(slider->getBallPressedSprite()->getSpriteFrame(), frame("star.png"));
    EXPECT_EQ(slider->getBallDisabledSprite()->getSpriteFrame(), frame("heart.png"));
    EXPECT_EQ(slider->getPercent(), 40) << "truncated";
    EXPECT_FALSE(slider->isEnabled());

    // The slash leads from the menu to its child.
    auto* item = find<engine::MenuItemSprite>("menu/item");
    EXPECT_EQ(static_cast<engine::Sprite*>(item->getNormalImage())->getSpriteFrame(),
              frame("button_normal.png"));
    EXPECT_EQ(static_cast<engine::Sprite*>(item->getSelectedImage())->getSpriteFrame(),
              frame("button_selected.png"));
    EXPECT_EQ(static_cast<engine::Sprite*>(item->getDisabledImage())->getSpriteFrame(),
              frame("button_disabled.png"));
    EXPECT_FALSE(item->isEnabled());
    // The description leaves the item disabled, so it is enabled before it is activated.
    item->setEnabled(true);
    item->activate();
    // The root records what fires. Comparing the whole vector also rules out a second event.
    EXPECT_EQ(static_cast<RecordingExt*>(root_.get())->fired, (std::vector<std::string>{"screen:close"}));
    auto* button = find<TextButton>("menu/button");
    EXPECT_EQ(button->text, "Guard");
    EXPECT_EQ(button->font, "fonts/demo_font.fnt");
    EXPECT_EQ(button->ttf, "fonts/DejaVuSans.ttf");
    EXPECT_EQ(button->fontSize, 24);
    EXPECT_FALSE(button->scaleEffect);
    EXPECT_EQ(button->sound, "audio/sound/button.mp3");

    auto* ttf = find<engine::Label>("ttf");
    EXPECT_EQ(ttf->getKind(), engine::Label::Kind::TrueType);
    EXPECT_EQ(ttf->getFontName(), "fonts/DejaVuSans.ttf");
    EXPECT_FLOAT_EQ(ttf->getFontSize(), 30);
    EXPECT_EQ(ttf->getString(), "Deck Guard");
    EXPECT_FLOAT_EQ(ttf->getDimensions().width, 300);
    EXPECT_EQ(ttf->getHorizontalAlignment(), engine::TextHAlign::Center);
    // Shadow, outline and glow are told apart by different colours, so a value that reached the
    // wrong effect would show.
    const engine::TextStyle& style = ttf->getTextStyle();
    EXPECT_TRUE(style.shadow);
    EXPECT_EQ(style.shadowColor, (engine::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(style.shadowOffset, (engine::Vec2{3, -3}));
    EXPECT_EQ(style.shadowBlur, 2);
    EXPECT_TRUE(style.outline);
    EXPECT_EQ(style.outlineColor, (engine::Color4B{0, 255, 0, 255}));
    EXPECT_EQ(style.outlineWidth, 2);
    EXPECT_TRUE(style.glow);
    EXPECT_EQ(style.glowColor, (engine::Color4B{255, 255, 0, 255}));
    auto* bitmap = find<engine::Label>("bitmap");
    EXPECT_EQ(bitmap->getKind(), engine::Label::Kind::BitmapFont);
    // A font size leaves a bitmap font at the size it was drawn at.
    EXPECT_FLOAT_EQ(bitmap->getFontSize(), 32);
    EXPECT_EQ(bitmap->getHorizontalAlignment(), engine::TextHAlign::Right);
    auto* system = find<engine::Label>("system");
    EXPECT_EQ(system->getKind(), engine::Label::Kind::SystemFont);
    EXPECT_EQ(system->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(system->getFontSize(), 20);
    // A label from the same description with all three effects off, so those of "ttf" belong to
    // that label alone.
    EXPECT_FALSE(system->getTextStyle().shadow);
    EXPECT_FALSE(system->getTextStyle().outline);
    EXPECT_FALSE(system->getTextStyle().glow);
    EXPECT_EQ(find<engine::Label>("truetype")->getFontName(), "fonts/DejaVuSans-Bold.ttf");

    auto* scroll = find<ScrollMenuStandIn>("scroll");
    EXPECT_EQ(scroll->columns, 4);
    EXPECT_EQ(scroll->startPosition, (engine::Vec2{10, 20}));
    // The negative height has to survive parsing with its sign.
    EXPECT_EQ(scroll->gridSize, (engine::Size{100, -50}));
    EXPECT_EQ(scroll->scissorRect, (engine::Rect{0, 0, 400, 200}));
    EXPECT_TRUE(scroll->scissorEnabled);
    EXPECT_TRUE(scroll->scrollEnabled);
    // The two directions are separate properties, and the differing values show they are not mixed
    // up.
    EXPECT_FALSE(scroll->byX);
    EXPECT_TRUE(scroll->byY);
    EXPECT_TRUE(scroll->mouseScroll);
    EXPECT_FLOAT_EQ(scroll->mouseSpeed, 12.5f);

    EXPECT_EQ(logged("not dispathed"), 0)
        << "the root's own \"knows\" is outside the table, and the root takes it";
}

// A new row of the table needs a line in the description, so that the test above sees it work.
TEST_F(PropertyTableTest, TheDescriptionUsesEveryRowAndTheRegistryKnowsIt) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(kDescription));
    std::set<std::string> used;
    // The XPath selects every element at any depth. Only the attribute names are collected, so a
    // row counts as used wherever its name appears.
    for (pugi::xpath_node found : document.select_nodes("//*"))
        for (pugi::xml_attribute attribute : found.node().attributes()) used.insert(attribute.name());
    // Rows with a test of their own.
    const std::set<std::string> elsewhere = {"useblur"};
    for (const PropertyRow& row : kLoaderProperties) {
        // Name and identifier are checked in both directions, so two rows that shared an
        // identifier would fail here.
        EXPECT_EQ(xmlLoader::strToPropertyType(row.name), row.id) << row.name;
        EXPECT_EQ(xmlLoader::propertyTypeToStr(row.id), row.name);
        // Rows of this kind need no line in the description, but the two lookups above still apply
        // to them.
        if (row.kinds & PropertyKind::ByName) continue;
        EXPECT_TRUE(used.count(row.name) || elsewhere.count(row.name))
            << row.name << " is not in the description";
    }
}

TEST_F(PropertyTableTest, TheDescriptionShowsOnScreen) {
    std::string reason;
    if (!engine::EglOffscreenView::isAvailable(&reason)) GTEST_SKIP() << "no offscreen GL: " << reason;
    // 240 x 160 pixels for the 960 x 640 design: a quarter pixel per design unit.
    IntrusivePtr<engine::EglOffscreenView> view = engine::EglOffscreenView::create({240, 160});
    ASSERT_TRUE(view);
    engine::Director& director = engine::Director::instance();
    director.setView(view.get());
    // 960 design units over 240 pixels, and 640 over 160, give the factor of 4 used for sampling.
    director.setDesignResolutionSize(960, 640);
    root_ = xmlLoader::load_node(kDescription);
    ASSERT_TRUE(root_);
    IntrusivePtr<engine::Scene> scene(engine::Scene::create());
    scene->addChild(root_.get());
    director.runWithScene(scene.get());
    // One step of the loop draws the frame; the pixels are read after it.
    director.mainLoop(1.f / 60);
    engine::Image shot = view->readPixels();
    ASSERT_FALSE(shot.empty());
    // Takes design units, whose y runs upwards, while image rows run downwards from 0 to 159. The
    // point (480, 480) becomes column 120 and row 159 - 120 = 39.
    auto at = [&](float x, float y) { return shot.pixel(int(x / 4), 159 - int(y / 4)); };

    engine::Image atlas = engine::Image::load("images/demo.png");
    const engine::Rect& coinRect = frame("coin.png")->rect();
    // Nine atlas pixels left of the coin's centre: its gold fill, clear of the "$".
    engine::Color4B gold = atlas.pixel(int(coinRect.midX()) - 9, int(coinRect.midY()));
    // 36 design units are 9 pixels of the view, the same offset as in the atlas, so both samples
    // fall on the same spot of the coin.
    EXPECT_TRUE(near(at(160 - 36, 480), gold, 12)) << at(124, 480) << " vs " << gold;
    // The same spot on the node drawn in gray. Its brightness is left open; only the three
    // channels have to agree.
    engine::Color4B gray = at(800 - 36, 480);
    EXPECT_NEAR(gray.r, gray.g, 2) << gray;
    EXPECT_NEAR(gray.g, gray.b, 2) << gray;
    EXPECT_TRUE(near(at(480, 480), {0, 255, 0, 255})) << "the white square tinted green" << at(480, 480);
    EXPECT_TRUE(near(at(480, 320), {0, 0, 0, 255})) << "the invisible square" << at(480, 320);
    // The points at 380 and 580 lie 100 units to either side of 480, one in each half of a bar at
    // 50 percent. The fill only has to be clearly brighter than the black background.
    EXPECT_GT(at(380, 160).g + at(380, 160).r, 100) << "the filled half of the bar" << at(380, 160);
    EXPECT_TRUE(near(at(580, 160), {0, 0, 0, 255})) << "the empty half" << at(580, 160);

    // The director was given the view and the scene, so it is reset while both local pointers
    // still hold them.
    director.reset();
}
