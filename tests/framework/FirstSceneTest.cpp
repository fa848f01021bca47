/*
 * Loads the sample's first screen from its description file, looks its nodes up by path to check
 * the texts and the disabled menu entry, then checks that the pulse file gives an endlessly
 * repeating action.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "app/node_helpers.h"
#include "engine/actions/RepeatForever.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "framework/xmlLoader.h"

namespace {

// The sample content's first screen and action file, as the launch sequence shows them.
class FirstSceneTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so the screen is not built without
        // its atlas.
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
    // The streamed part runs just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(lines_.empty()) << lines_.front();

    auto pulse = xmlLoader::load_action_from_file("ini/actions/pulse.xml");
    EXPECT_TRUE(dynamic_cast<engine::RepeatForever*>(pulse.get()));
}
