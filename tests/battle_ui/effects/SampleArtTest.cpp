/*
 * Runs the effects with the sample atlases loaded and checks frame counts, the bolt's scale and
 * the life of the shot effects the sample units name. The fixture loads the atlases after the base
 * set-up and unloads them before the base tear-down, so they are present for the whole of a test.
 */
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "app/services/ImageManager.h"
#include "battle_ui/BattleAtlases.h"
#include "battle_ui/effects/effect_helpers.h"

namespace {

class SampleArtTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs on missing art.
        ASSERT_TRUE(loadBattleAtlases());
    }
    void TearDown() override {
        unloadBattleAtlases();
        EffectsTest::TearDown();
    }
};

// The effects find every frame they name in the sample atlases.
TEST_F(SampleArtTest, AtlasesHoldEveryFrameTheEffectsName) {
    // Numbering starts at 1, so last is also the number of frames expected: splash 1 to 11 must
    // give 11.
    struct Case {
        const char* prefix;
        int last;
        int digits;
    };
    const Case cases[] = {{"splash::splash1_", 11, 4},           {"lighting::lighting", 6, 4},
                          {"electro::electro_man_", 4, 4},       {"fire2::fire2_", 10, 4},
                          {"healing.blue::hill_blue_00", 19, 1}, {"healing.red::hill_red00", 19, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(int(effects::frames(c.prefix, 1, c.last, c.digits, ".png", 0.1f)->getFrames().size()),
                  c.last)
            << c.prefix;
    for (const char* image :
         {"images/effects/ice1.png", "images/effects/ice2.png", "images/effects/ice3.png",
          "images/effects/ice_block.png", "gamescene::hp_progress_bg.png", "gamescene::hp_progress.png"})
        EXPECT_NE(ImageManager::shared().frameOrImage(image), nullptr) << image;
}

// With its frames the bolt stretches its own width over the distance to the target.
TEST_F(SampleArtTest, BoltStretchesOverTheDistance) {
    Unit* shooter = tower({0, 0});
    Unit* target = creep({300, 0});
    std::vector<IntrusivePtr<engine::Node>> nodes = shoot(shooter, target, "type:lighting");
    ASSERT_EQ(nodes.size(), 2u);
    // This is the unscaled width, so scale times width is the length drawn; a width of 100 would
    // need a scale of 3 to cover the 300.
    float width = nodes[0]->getContentSize().width;
    ASSERT_GT(width, 0);
    frames(1);
    EXPECT_NEAR(nodes[0]->getScaleX() * width, 300, 1e-2);
}

// Every sample unit with a shot effect shows it, and it goes again.
TEST_F(SampleArtTest, SampleUnitsShowTheirShotEffects) {
    Unit* target = place("creep_basic", {320, 0});
    ASSERT_NE(target, nullptr);
    for (const char* kind :
         {"tower_gunman", "tower_frost", "tower_storm", "tower_laser", "tower_glacier", "tower_mortar"}) {
        Unit* shooter = place(kind, {300, 40});
        ASSERT_NE(shooter, nullptr) << kind;
        ASSERT_FALSE(shooter->getEffectOnShoot().empty()) << kind;
        target->applyDamage(shooter, shooter->getDamageColor(), 1, false);
        // One target serves all six shooters, so the health lost to each hit is put back.
        target->setCurrentHealth(target->getHealth());
        std::vector<IntrusivePtr<engine::Node>> nodes = shoot(shooter, target, shooter->getEffectOnShoot());
        EXPECT_FALSE(nodes.empty()) << kind;
        // Only a result of 0 or more passes, with 300 frames as the limit.
        EXPECT_GE(framesUntilGone(nodes, 300), 0) << kind;
    }
}

}  // namespace
