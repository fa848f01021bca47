/*
 * Loads the sample first screen from its XML and checks the nodes and texts it builds, the
 * language its texts are taken from, and what its buttons do once a SmartScene runs it. The
 * interactive tests send touches at fixed screen points, then look at the scene's stack, where
 * group 0 is the screen and group 1 the dialog a button opened. Waits are a fixed number of frame
 * calls with a given time step, so the animations are sampled at known moments.
 */
#include <gtest/gtest.h>

#include "app/core/IntrusivePtr.h"
#include "app/core/node_helpers.h"
#include "app/services/Language.h"
#include "engine/actions/RepeatForever.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Slider.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/ScrollMenu.h"
#include "framework/nodes/LayerExt.h"
#include "framework/nodes/SmartScene.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// The sample content's first screen and action file, as the launch sequence shows them.
class FirstSceneTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist"));
    }
};

}  // namespace

TEST_F(FirstSceneTest, BuildsWithoutComplaint) {
    IntrusivePtr<engine::Node> scene = xmlLoader::load_node("ini/first_scene.xml");
    ASSERT_TRUE(scene);
    auto* title = dynamic_cast<engine::Label*>(getNodeByPath(scene.get(), "title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Deckguard");
    const char* captions[][2] = {{"menu/play", "Play"}, {"menu/cards", "Cards"}, {"menu/duel", "Duel"}};
    for (const auto& [path, caption] : captions) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(getNodeByPath(scene.get(), path));
        ASSERT_NE(item, nullptr) << path;
        EXPECT_EQ(static_cast<engine::Label*>(item->getChildByName("caption"))->getString(), caption);
    }
    EXPECT_FALSE(static_cast<engine::MenuItem*>(getNodeByPath(scene.get(), "menu/duel"))->isEnabled());
    // The log must be empty after the build. The message is evaluated only on failure, so front()
    // is not called on an empty list.
    EXPECT_TRUE(lines_.empty()) << lines_.front();

    auto pulse = xmlLoader::load_action_from_file("ini/actions/pulse.xml");
    EXPECT_TRUE(dynamic_cast<engine::RepeatForever*>(pulse.get()));
}

TEST_F(FirstSceneTest, ItsTextsComeFromTheCurrentLanguagePack) {
    // The pack matters while the labels are built: the texts stay Russian after the switch back.
    // Switching back before the first assertion keeps a failed load from leaving ru set for later
    // tests.
    Language::shared().set("ru");
    IntrusivePtr<engine::Node> scene = xmlLoader::load_node("ini/first_scene.xml");
    Language::shared().set("en");
    ASSERT_TRUE(scene);
    auto caption = [&](const char* path) {
        auto* label = dynamic_cast<engine::Label*>(getNodeByPath(scene.get(), path));
        // A missing label gives a readable mismatch in place of a null dereference.
        return label ? label->getString() : std::string("(none)");
    };
    EXPECT_EQ(caption("menu/play/caption"), "Играть");
    EXPECT_EQ(caption("menu/cards/caption"), "Карты");
    EXPECT_EQ(caption("subtitle"), "удержи дорогу, сыграй свои карты");
    EXPECT_EQ(caption("title"), "Deckguard") << "a text that is no key stays as written";
}

// Play opens the play dialog as a new group above a shadow; its Close button and the back key both
// close it, and then the first screen takes touches again while the back key leaves it alone.
TEST_F(FirstSceneTest, PlayOpensTheDialogAndCloseOrBackReturnsToTheScreen) {
    // 204 of 255 is 80 percent; the shadow's final opacity is checked against it below.
    SmartScene::setOpacityBackLayer(204);
    auto tap = [](engine::Vec2 at) {
        auto& input = engine::Director::instance().getInputDispatcher();
        input.touchesBegan({{1, at}});
        input.touchesEnded({{1, at}});
    };
    const engine::Vec2 play{480, 320}, close{480, 220};
    // Each round builds a fresh screen and scene, so the second does not depend on how the first
    // ended. The log is not cleared between them, which is why the count at the end is compared
    // with the whole log.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        IntrusivePtr<LayerExt> screen = xmlLoader::load_node<LayerExt>("ini/first_scene.xml");
        ASSERT_TRUE(screen);
        SmartScene* scene = SmartScene::create(screen.get());
        engine::Director::instance().runWithScene(scene);
        frame(0);

        tap(play);
        ASSERT_EQ(scene->getStack().size(), 2u);
        auto* dialog = dynamic_cast<LayerExt*>(scene->getStack()[1][0].get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getName(), "play_dialog");
        EXPECT_FALSE(screen->isRunning()) << "the screen below is inactive";
        ASSERT_EQ(scene->getShadows().size(), 1u);
        // A counted reference, because the scene drops the shadow after it fades and the test
        // still reads its parent then. The dialog is held by a bare pointer and is not read once
        // it has left the scene.
        IntrusivePtr<engine::Sprite> shadow = scene->getShadows()[0];
        EXPECT_LT(shadow->getLocalZOrder(), dialog->getLocalZOrder());
        auto* title = dynamic_cast<engine::Label*>(getNodeByPath(dialog, "panel/title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), "Ready to play?");
        auto* slider = dynamic_cast<engine::Slider*>(getNodeByPath(dialog, "panel/volume"));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getPercent(), 60);
        engine::Node* panel = getNodeByPath(dialog, "panel");
        // Half a second in five steps, enough for both the panel's entrance and the shadow's fade
        // to finish.
        for (int i = 0; i < 5; ++i) frame(0.1f);
        EXPECT_FLOAT_EQ(panel->getScale(), 1) << "the appearance list has sprung the panel in";
        EXPECT_EQ(panel->getOpacity(), 255);
        EXPECT_EQ(shadow->getOpacity(), 204);

        // The same point opened the dialog before, so a touch reaching the screen below would push
        // a third group.
        tap(play);
        EXPECT_EQ(scene->getStack().size(), 2u) << "Play under the shadow takes no touch";

        if (byBackKey)
            engine::Director::instance().getInputDispatcher().keyReleased(engine::KeyCode::Back);
        else
            tap(close);
        // A zero-length frame lets the close begin without letting its animation advance, so the
        // dialog must still be a child here.
        frame(0);
        EXPECT_EQ(dialog->getParent(), scene) << "the disappearance list is still shrinking it";
        for (int i = 0; i < 5; ++i) frame(0.1f);
        EXPECT_EQ(scene->getStack().size(), 1u);
        EXPECT_TRUE(screen->isRunning());
        EXPECT_EQ(shadow->getParent(), nullptr) << "the shadow has faded out";

        engine::Director::instance().getInputDispatcher().keyReleased(engine::KeyCode::Back);
        frame(0.1f);
        EXPECT_EQ(screen->getParent(), scene) << "the first screen does not close on the back key";
        tap(play);
        EXPECT_EQ(scene->getStack().size(), 2u) << "Play opens the dialog again";
        // The back-button flag is a by-name property, which the loader notes before handing it over.
        EXPECT_EQ(logged("not dispathed node by name[play_dialog]"), int(lines_.size())) << lines_.front();
    }
}

// Cards opens the card shelf: a clipped strip of twelve cards that the player drags sideways.
TEST_F(FirstSceneTest, CardsOpensTheScrollingShelf) {
    IntrusivePtr<LayerExt> screen = xmlLoader::load_node<LayerExt>("ini/first_scene.xml");
    ASSERT_TRUE(screen);
    SmartScene* scene = SmartScene::create(screen.get());
    engine::Director::instance().runWithScene(scene);
    frame(0);
    auto& input = engine::Director::instance().getInputDispatcher();
    // The button's height is given as a share of the 640-unit screen: 0.38 * 640 is 243.2.
    const engine::Vec2 cards{480, 0.38f * 640};
    input.touchesBegan({{1, cards}});
    input.touchesEnded({{1, cards}});
    ASSERT_EQ(scene->getStack().size(), 2u);
    engine::Node* dialog = scene->getStack()[1][0].get();
    EXPECT_EQ(dialog->getName(), "cards_dialog");
    auto* shelf = dynamic_cast<ScrollMenu*>(getNodeByPath(dialog, "panel/shelf_menu"));
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->getItemsCount(), 12);
    // One entry means one row, holding all twelve cards.
    EXPECT_EQ(shelf->getRows(), (std::vector<int>{12}));
}
