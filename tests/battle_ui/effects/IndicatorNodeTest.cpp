/*
 * Checks the bars that show a unit's health and armour: the scaled sprites of IndicatorNode and
 * the timer of ProgressIndicatorNode. Fractions go in through the setters, and the width or
 * percentage shown is read back against one shared table. An indicator picks its frames when it is
 * created, so the sheets are loaded before that and can be unloaded straight after. The last test
 * goes through a real unit, whose changes of health and armour reach its indicator.
 */
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "app/services/ImageManager.h"
#include "battle_ui/effects/IndicatorNode.h"
#include "battle_ui/effects/ProgressIndicatorNode.h"

namespace {

class IndicatorNodeTest : public EffectsTest {};

// A bar is filled by scaling it in x, so scale times content width is what the player sees,
// whatever the size of the frame it was cut from.
float shownWidth(const engine::Sprite* bar) {
    return bar->getScaleX() * bar->getContentSize().width;
}

struct Fill {
    float fraction;
    float width;
};
// A full bar is 30 wide: 0.5 gives 15, while 1.3 is clamped to 1 and gives 30, and -0.2 is clamped
// to 0.
constexpr Fill kFills[] = {{1.3f, 30}, {-0.2f, 0}, {0.5f, 15}, {1, 30}, {0, 0}};

TEST_F(IndicatorNodeTest, BarsShowClampedFractionsOfTheirWidth) {
    IndicatorNode* indicator = IndicatorNode::create();
    ASSERT_NE(indicator->getHealthBar(), nullptr);
    ASSERT_EQ(indicator->getChildrenCount(), 4u);
    for (const Fill& fill : kFills) {
        indicator->setProgressHealth(fill.fraction);
        indicator->setProgressArmor(fill.fraction);
        EXPECT_FLOAT_EQ(shownWidth(indicator->getHealthBar()), fill.width) << fill.fraction;
        EXPECT_FLOAT_EQ(shownWidth(indicator->getArmorBar()), fill.width) << fill.fraction;
    }
    // The table ends on 0, so the colour is read from an empty bar and is still the same green.
    EXPECT_EQ(indicator->getHealthBar()->getColor(), (engine::Color3B{0, 192, 0}));
    EXPECT_EQ(indicator->getArmorBar()->getPositionY(), 4);
    indicator->displayArmor(false);
    EXPECT_FALSE(indicator->getArmorBar()->isVisible());
}

// With the battle's "units" atlas loaded the bars are cut from it, so that they batch with the
// units' skins in the map's y order, from its white texels only, at the same widths.
TEST_F(IndicatorNodeTest, BarsComeFromTheUnitsAtlasWhenItIsLoaded) {
    ImageManager& images = ImageManager::shared();
    ASSERT_TRUE(images.load_plist("images/units.plist", "units"));
    IndicatorNode* indicator = IndicatorNode::create();
    engine::Texture* units = images.textureForPLIST("images/units.plist");
    ASSERT_NE(units, nullptr);
    // Copied by value before the unload, as the frame itself may not outlast it.
    const engine::Rect white = images.spriteFrame("units::white.png")->rect();
    images.unload_plist("units");
    ASSERT_EQ(indicator->getChildrenCount(), 4u);
    for (const auto& child : indicator->getChildren()) {
        // The cast is unchecked, so all four children have to be sprites.
        auto* bar = static_cast<engine::Sprite*>(child.get());
        // The sheet is already unloaded here, so the bars must hold on to the texture themselves.
        EXPECT_EQ(bar->getTexture(), units);
        engine::Rect rect = bar->getTextureRect();
        // Strictly inside on all four sides: texels on the frame's edge could blend with their
        // neighbours in the atlas when filtered.
        EXPECT_GT(rect.origin.x, white.origin.x);
        EXPECT_LT(rect.origin.x + rect.size.width, white.origin.x + white.size.width);
        EXPECT_GT(rect.origin.y, white.origin.y);
        EXPECT_LT(rect.origin.y + rect.size.height, white.origin.y + white.size.height);
    }
    for (const Fill& fill : kFills) {
        indicator->setProgressHealth(fill.fraction);
        EXPECT_FLOAT_EQ(shownWidth(indicator->getHealthBar()), fill.width) << fill.fraction;
        // The cut need not be 4 texels high, so the height is checked as size times scale too.
        EXPECT_FLOAT_EQ(
            indicator->getHealthBar()->getContentSize().height * indicator->getHealthBar()->getScaleY(), 4);
    }
}

TEST_F(IndicatorNodeTest, ProgressBarShowsClampedPercentages) {
    ASSERT_TRUE(ImageManager::shared().load_plist("images/gamescene.plist", "gamescene"));
    ProgressIndicatorNode* indicator = ProgressIndicatorNode::create();
    ImageManager::shared().unload_plist("gamescene");
    ASSERT_NE(indicator->getTimer(), nullptr);
    // Health is shown by the timer here, so code that works with either indicator must expect a
    // null health bar.
    EXPECT_EQ(indicator->getHealthBar(), nullptr);
    EXPECT_FLOAT_EQ(indicator->getTimer()->getPercentage(), 100);
    for (const Fill& fill : kFills) {
        indicator->setProgressHealth(fill.fraction);
        // Turns the table's widths into percentages: 15 / 30 * 100 is 50, and the clamped ends
        // give 100 and 0.
        EXPECT_FLOAT_EQ(indicator->getTimer()->getPercentage(), fill.width / 30 * 100) << fill.fraction;
    }
}

// With the battle's "units" atlas loaded the tower bar is cut from it, to batch with the skins.
TEST_F(IndicatorNodeTest, ProgressBarComesFromTheUnitsAtlasWhenItIsLoaded) {
    ImageManager& images = ImageManager::shared();
    ASSERT_TRUE(images.load_plist("images/gamescene.plist", "gamescene"));
    // Both sheets are loaded and either could supply the bar, so this shows that "units" is
    // preferred.
    ASSERT_TRUE(images.load_plist("images/units.plist", "units"));
    ProgressIndicatorNode* indicator = ProgressIndicatorNode::create();
    engine::Texture* units = images.textureForPLIST("images/units.plist");
    images.unload_plist("units");
    images.unload_plist("gamescene");
    ASSERT_NE(units, nullptr);
    ASSERT_NE(indicator->getTimer(), nullptr);
    EXPECT_EQ(indicator->getTimer()->getSprite()->getTexture(), units);
    ASSERT_EQ(indicator->getChildrenCount(), 2u);
    // The first child needs the same texture as the timer's sprite, or the two could not be drawn
    // in one batch.
    EXPECT_EQ(static_cast<engine::Sprite*>(indicator->getChildren()[0].get())->getTexture(), units);
}

// Without the battle screen's frames the bar is left out, and nothing breaks.
TEST_F(IndicatorNodeTest, ProgressBarWithoutItsFramesIsEmpty) {
    ProgressIndicatorNode* indicator = ProgressIndicatorNode::create();
    EXPECT_EQ(indicator->getTimer(), nullptr);
    // There is no timer to update, so the setter has to cope with a null one.
    indicator->setProgressHealth(0.5f);
    EXPECT_EQ(indicator->getChildrenCount(), 0u);
}

// A unit's "health_indicator" (the indicator's own name) shows what the unit has left of its health
// and armour.
TEST_F(IndicatorNodeTest, UnitsFillTheirIndicator) {
    writeUnit("plated",
              unitXml("type=\"unit\" unittype=\"creep\" health=\"100\"", "armor=\"10\"",
                      kAllAngles + creepMachine() + "<children><node type=\"indicator_node\"/></children>"));
    Unit* unit = place("plated", {0, 0});
    // The cast also checks the type: the unit must have taken the "indicator_node" child as its
    // health indicator.
    auto* indicator = dynamic_cast<IndicatorNode*>(unit->getHealthIndicator());
    ASSERT_NE(indicator, nullptr);
    unit->setCurrentArmor(4);
    EXPECT_TRUE(indicator->isVisible());
    // 4 of 10 armour is 0.4 of the width of 30, which is 12.
    EXPECT_FLOAT_EQ(shownWidth(indicator->getArmorBar()), 12);
    unit->setCurrentHealth(25);
    // 25 of 100 health is a quarter of 30.
    EXPECT_FLOAT_EQ(shownWidth(indicator->getHealthBar()), 7.5f);
    unit->setCurrentArmor(0);
    // Armour that is used up hides its bar instead of leaving an empty one.
    EXPECT_FALSE(indicator->getArmorBar()->isVisible());
    unit->setCurrentHealth(-30);
    // Health below zero is shown as an empty bar, never as a negative width.
    EXPECT_FLOAT_EQ(shownWidth(indicator->getHealthBar()), 0);
}

}  // namespace
