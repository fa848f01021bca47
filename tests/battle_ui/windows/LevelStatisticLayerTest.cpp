/*
 * Checks the window shown when a level ends and the reward widgets inside it. open() runs a scene,
 * fills the finish parameters with fixed counts, pushes the window and lets 90 frames pass. Stars
 * then reach the nodes in two ways, through global macros and through events, while rewards are
 * handed over later with setRewards(), which builds one widget for each non-null entry. The last
 * tests create the widgets directly, without the window.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/UserData.h"
#include "battle/score/Reward.h"
#include "battle_ui/rewards/UIReward.h"
#include "battle_ui/windows/LevelStatisticLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "tests/battle_ui/windows/WindowsFixture.h"

namespace {

using Result = GameScene::StatisticResult;

// Goes through XML text because that is what loadReward takes: crystals(4) parses one rewardscore
// element with count="4". The document ends with this function, so the reward must not depend on
// its nodes afterwards.
IntrusivePtr<Reward> crystals(int count) {
    pugi::xml_document document;
    document.load_string(
        ("<reward type=\"rewardscore\" score=\"crystall\" count=\"" + toStr(count) + "\"/>").c_str());
    return Reward::loadReward(document.document_element());
}

class LevelStatisticLayerTest : public WindowsTest {
protected:
    // The counts are fixed so tests can look for them, such as 7 in the waves label. The 90 frames
    // are a second and a half, enough for the star events to finish before scales are read.
    LevelStatisticLayer* open(GameMode mode, Result result, int stars) {
        runScene(mode);
        FinishLevelParams params;
        params.stars = stars;
        params.wavesPassed = 7;
        params.creepsKilled = 31;
        params.score = 420;
        LevelStatisticLayer* window = LevelStatisticLayer::create(scene_.get(), result, params);
        scene_->pushLayer(window, true);
        frames(90);
        return window;
    }
};

// The path depends on mode and result together: hard uses the same files as normal, while a
// neutral multiplayer result takes the online victory file. No scene is needed, as descriptionPath
// is called on the class.
TEST_F(LevelStatisticLayerTest, EachResultHasItsDescription) {
    struct Case {
        GameMode mode;
        Result result;
        const char* path;
    };
    for (Case c :
         {Case{GameMode::normal, Result::victory, "ini/gamescene/levelstatistic_victory.xml"},
          Case{GameMode::hard, Result::defeat, "ini/gamescene/levelstatistic_defeat.xml"},
          Case{GameMode::survival, Result::neutral, "ini/gamescene/levelstatistic_neutral.xml"},
          Case{GameMode::multiplayer, Result::neutral, "ini/gamescene/online_levelstatistic_victory.xml"},
          Case{GameMode::multiplayer, Result::defeat, "ini/gamescene/online_levelstatistic_defeat.xml"}})
        EXPECT_EQ(LevelStatisticLayer::descriptionPath(c.mode, c.result), c.path);
}

TEST_F(LevelStatisticLayerTest, StarsGiveTheirMacrosAndEvents) {
    for (int stars : {0, 2, 3}) {
        SCOPED_TRACE(stars);
        LevelStatisticLayer* window = open(GameMode::normal, Result::victory, stars);
        EXPECT_EQ(window->getStars(), stars);
        // With 2 stars, star1_visible and star2_visible are "yes" and star3_visible is "no".
        for (int n = 1; n <= LevelStatisticLayer::kMaxStars; ++n)
            EXPECT_EQ(Macros::get("star" + toStr(n) + "_visible"), n <= stars ? "yes" : "no") << n;
        // Shown by its macro, popped in by its event.
        for (int n = 1; n <= 3; ++n) {
            engine::Node* star = window->getChildByPath("panel/stars/star" + toStr(n));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->isVisible(), n <= stars) << n;
            // The middle star ends larger than its neighbours, at 1.15, and a star not won stays
            // at scale 0. Two stars give 1, 1.15 and 0.
            EXPECT_FLOAT_EQ(star->getScaleX(), n <= stars ? (n == 2 ? 1.15f : 1.f) : 0.f) << n;
        }
        auto* waves = dynamic_cast<engine::Label*>(window->getChildByPath("panel/counters/waves"));
        ASSERT_NE(waves, nullptr);
        EXPECT_EQ(waves->getString(), "7");
    }
}

TEST_F(LevelStatisticLayerTest, SurvivalRewardsShowAWidgetForEachOneGrantedAndTheRunBeforeTheFirstGap) {
    LevelStatisticLayer* window = open(GameMode::survival, Result::neutral, 0);
    // The null entry is a gap. Widgets are named by their index in this list, so "0", "1" and "3"
    // exist and "2" does not. The run before the gap is two long, which picks the event for half
    // the bar; the reward of 9 after it does not add to the run.
    window->setRewards({crystals(1), crystals(4), nullptr, crystals(9)});
    engine::Node* holder = window->getChildByName("reward");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildrenCount(), 3u);
    for (const char* name : {"0", "1", "3"}) EXPECT_NE(holder->getChildByName(name), nullptr) << name;
    EXPECT_EQ(holder->getChildByName("2"), nullptr);
    EXPECT_EQ(holder->getChildByName("3")->getPosition(), engine::Vec2(150, -72));
    // "show_waves_progress_2": half the bar.
    auto* bar = dynamic_cast<engine::ProgressTimer*>(window->getChildByPath("panel/progress/bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    EXPECT_FALSE(window->getChildByName("no_rewards")->isVisible());
    // The delay is a macro for building the widgets only and must not stay in the global table.
    EXPECT_FALSE(Macros::table().isExist("reward_delay"));
    // A count of 4 is a medium one.
    engine::Node* medium = holder->getChildByName("1");
    EXPECT_TRUE(medium->getChildByName("medium")->isVisible());
    EXPECT_FALSE(medium->getChildByName("low")->isVisible());
    EXPECT_FALSE(medium->getChildByName("high")->isVisible());
}

TEST_F(LevelStatisticLayerTest, NoRewardShowsTheEmptyNote) {
    LevelStatisticLayer* window = open(GameMode::normal, Result::victory, 1);
    // Nulls alone still leave the holder in place, just without children.
    window->setRewards({nullptr, nullptr, nullptr});
    EXPECT_EQ(window->getChildByName("reward")->getChildrenCount(), 0u);
    EXPECT_TRUE(window->getChildByName("no_rewards")->isVisible());
}

TEST_F(LevelStatisticLayerTest, ARestartTheSceneRefusesKeepsTheWindowAndADefeatIsCounted) {
    // Achievements are loaded and started before the window opens, so the defeat it reports has
    // something to count in.
    UserData::shared().loadAchievements();
    UserData::shared().loopAchievements();
    LevelStatisticLayer* window = open(GameMode::normal, Result::defeat, 0);
    tap(window->getChildByPath("panel/menu/restart"));
    EXPECT_EQ(topLayer(), window);
    EXPECT_EQ(UserData::shared().achievementValue("l"), 1);
}

TEST_F(LevelStatisticLayerTest, RewardWidgetsOpenAndCloseThemselves) {
    runScene(GameMode::normal);
    IntrusivePtr<Reward> reward = crystals(2);
    // This reference outlives the scene's: close() ends with the widget removing itself from its
    // parent, and the test still asks for that parent.
    IntrusivePtr<UIReward> widget = UIReward::create(reward.get(), UIReward::Size::big);
    ASSERT_NE(widget, nullptr);
    scene_->addChild(widget.get());
    widget->open();
    frames(30);
    EXPECT_GT(widget->getOpacity(), 200);
    widget->close();
    frames(30);
    EXPECT_EQ(widget->getParent(), nullptr);
    // The cast selects the Reward overload, since create() also takes a CardView. A null reward
    // gives no widget.
    EXPECT_EQ(UIReward::create(static_cast<Reward*>(nullptr), UIReward::Size::small), nullptr);
}

TEST_F(LevelStatisticLayerTest, ACardRewardShowsItsCardOrAQuestionMarkForARandomOne) {
    for (bool random : {false, true}) {
        SCOPED_TRACE(random);
        UIReward::CardView card{"tower_gunman", 1, "tower", 3, random};
        IntrusivePtr<UIReward> widget = UIReward::create(card, UIReward::Size::small);
        ASSERT_NE(widget, nullptr);
        // The name and the question mark exclude each other, while the count is written either
        // way: 3 becomes "x3".
        EXPECT_EQ(widget->getChildByName("name")->isVisible(), !random);
        EXPECT_EQ(widget->getChildByName("random")->isVisible(), random);
        auto* count = dynamic_cast<engine::Label*>(widget->getChildByName("count"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), "x3");
        EXPECT_FALSE(Macros::table().isExist("card_name"));
    }
}

}  // namespace
