/*
 * Draws the pause, the level result windows and the score panel offscreen and checks single pixels
 * of the pictures. runBattle() puts a flat green field behind the windows so brightness can be
 * compared, shoot() advances the frames and takes the picture, and at() reads it in scene
 * coordinates. Colours are compared with a small tolerance. Where no offscreen GL can be started
 * the tests are skipped.
 */
#include <gtest/gtest.h>

#include <memory>

#include <string>

#include <pugixml.hpp>

#include "battle/board/GameBoard.h"
#include "battle/score/Reward.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/panels/ScoreNode.h"
#include "battle_ui/windows/GamePauseLayer.h"
#include "battle_ui/windows/LevelStatisticLayer.h"
#include "engine/scene/Sprite.h"
#include "framework/core/loader_services.h"
#include "support/GpuTest.h"
#include "tests/battle_ui/windows/WindowsFixture.h"
#include "tests/support/Screenshots.h"

namespace {

using engine::Color4B;

IntrusivePtr<Reward> crystals(int count) {
    pugi::xml_document document;
    document.load_string(
        ("<reward type=\"rewardscore\" score=\"crystall\" count=\"" + std::to_string(count) + "\"/>")
            .c_str());
    return Reward::loadReward(document.document_element());
}
using Result = GameScene::StatisticResult;

// The windows over a bright stand-in for the battle, drawn offscreen at the design size (960 x 640,
// one pixel a design unit); the pictures go to the build folder's "screenshots".
class WindowsScreenshotTest : public WindowsTest {
protected:
    static constexpr int kWidth = 960, kHeight = 640;
    // A spot of the window's panel clear of its texts, stars and buttons.
    static constexpr int kPanelX = 230, kPanelY = 380;

    // GTEST_SKIP returns from SetUp and keeps the test body from running, but TearDown still runs,
    // so it has to cope with shots_ being null. The back layer's opacity of 204 out of 255 leaves
    // a fifth of the battle's light.
    void SetUp() override {
        WindowsTest::SetUp();
        engine::Director::instance().setDesignResolutionSize(kWidth, kHeight);
        std::string reason;
        shots_ = Screenshots::start(&reason);
        if (!shots_) GTEST_SKIP() << "no offscreen GL: " << reason;
        SmartScene::setOpacityBackLayer(204);
    }
    // The base class lets go of the scene first, so the nodes are released before the offscreen
    // target they were drawn on.
    void TearDown() override {
        WindowsTest::TearDown();
        shots_.reset();
    }
    // The battle scene with a plain green field as its main layer.
    void runBattle(GameMode mode) {
        // The square is scaled by 960 and 640 around the screen's middle, so it fills the screen.
        // The closing frame(0) draws the new main layer without moving time on.
        runScene(mode);
        IntrusivePtr<engine::Layer> field = engine::Layer::create();
        engine::Sprite* green = createImageSprite("images/square.png");
        green->setScale(kWidth, kHeight);
        green->setPosition(kWidth / 2.f, kHeight / 2.f);
        green->setColor({0x6C, 0xB8, 0x4A});
        field->addChild(green);
        scene_->resetMainLayer(field.get());
        frame(0);
    }
    engine::Image shoot(const std::string& name, int count) {
        frames(count);
        return shots_->take(name);
    }
    // Scene coordinates count up from the bottom and picture rows count down from the top: y = 0
    // is row 639 and y = 620 is row 19.
    static Color4B at(const engine::Image& picture, int x, int y) {
        return picture.pixel(x, kHeight - 1 - y);
    }
    // From 0 to 765, with alpha left out. The green field gives 108 + 184 + 74 = 366.
    static int brightness(Color4B c) { return c.r + c.g + c.b; }

    std::unique_ptr<Screenshots> shots_;
};

TEST_F(WindowsScreenshotTest, ThePauseDimsTheBattleAtTheEdgesAndShowsItsPanelInTheCentre) {
    runBattle(GameMode::normal);
    engine::Image battle = shoot("battle_behind_pause", 2);
    scene_->pushLayer(GamePauseLayer::create(scene_.get(), "ini/gamescene/pause.xml"), true);
    engine::Image paused = shoot("pause", 40);
    // Four points 20 units in from the corners, where the battle shows outside the panel.
    for (auto [x, y] : {std::pair{20, 20}, std::pair{940, 20}, std::pair{20, 620}, std::pair{940, 620}}) {
        Color4B lit = at(battle, x, y), dimmed = at(paused, x, y);
        EXPECT_GT(brightness(lit), 200) << x << "x" << y << lit;
        // For the field's 366 the limit is 109 + 6 = 115. A black layer at opacity 204 leaves
        // about 73, so the test passes with room for rounding.
        EXPECT_LT(brightness(dimmed), brightness(lit) * 3 / 10 + 6) << x << "x" << y << dimmed;
    }
    EXPECT_TRUE(near(at(paused, kPanelX, kPanelY), {0x1D, 0x2B, 0x40, 255}, 3))
        << at(paused, kPanelX, kPanelY);
}

TEST_F(WindowsScreenshotTest, WonStarsShowInTheirSlotsAndADefeatShowsNone) {
    // Centres of the three star slots in scene coordinates; the middle one sits 12 units higher.
    const int slots[][2] = {{380, 405}, {480, 417}, {580, 405}};
    auto isStar = [](Color4B c) { return near(c, {0xFF, 0xD2, 0x3F, 255}, 8); };
    struct Case {
        Result result;
        int stars;
        const char* picture;
    };
    for (Case c : {Case{Result::victory, 2, "victory_2_stars"}, Case{Result::defeat, 0, "defeat"}}) {
        SCOPED_TRACE(c.picture);
        runBattle(GameMode::normal);
        FinishLevelParams params;
        params.stars = c.stars;
        scene_->pushLayer(LevelStatisticLayer::create(scene_.get(), c.result, params), true);
        engine::Image window = shoot(c.picture, 90);
        // Slots count from 0, so 2 stars must colour slots 0 and 1 and leave slot 2 bare; a star
        // too many fails as well as one too few.
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(isStar(at(window, slots[slot][0], slots[slot][1])), slot < c.stars)
                << "slot " << slot + 1 << at(window, slots[slot][0], slots[slot][1]);
        // A window that was never drawn would also show no stars, so the panel's own colour is
        // checked for the defeat too.
        EXPECT_TRUE(near(at(window, kPanelX, kPanelY), {0x1D, 0x2B, 0x40, 255}, 3))
            << at(window, kPanelX, kPanelY);
    }
}

TEST_F(WindowsScreenshotTest, ASurvivalRunShowsItsRewardsAndTheScorePanelStandsOutOfTheField) {
    runBattle(GameMode::survival);
    // The board and the layer are made for the panel alone, and these local references keep them
    // alive while it is drawn.
    IntrusivePtr<GameBoard> board = make_intrusive<GameBoard>();
    board->setGameMode(int(GameMode::survival));
    IntrusivePtr<GameLayer> layer = GameLayer::create(scene_.get(), board.get());
    ScoreNode* panel = ScoreNode::create(layer.get(), "ini/gamescene/scorenode.xml");
    ASSERT_NE(panel, nullptr);
    // The top left corner of the screen; the checks below measure down from the same edge.
    panel->setPosition(0, kHeight);
    scene_->getMainLayer()->addChild(panel);
    panel->setVisibleSurvivalScore(true);
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 120, false);
    ScoreCounter::shared().setMoney(ScoreCounter::kHealth, 20, false);
    board->getWaveGenerator().observer.pushevent(6, 0);
    engine::Image field = shoot("score_panel", 60);
    // The panel's dark back, between its counters, and the bare field below it.
    EXPECT_LT(brightness(at(field, 150, kHeight - 42)) * 2, brightness(at(field, 150, kHeight - 200)))
        << at(field, 150, kHeight - 42) << " over " << at(field, 150, kHeight - 200);

    FinishLevelParams params;
    params.wavesPassed = 12;
    LevelStatisticLayer* window = LevelStatisticLayer::create(scene_.get(), Result::neutral, params);
    scene_->pushLayer(window, true);
    window->setRewards({crystals(2), crystals(4), nullptr, crystals(9)});
    engine::Image result = shoot("survival_rewards", 90);
    // Half the waves bar is filled.
    EXPECT_TRUE(near(at(result, 400, 405), {0xF2, 0xB1, 0x34, 255}, 8)) << at(result, 400, 405);
    // One sample on each side of the bar's middle: x = 400 is filled and x = 560 is not, as two
    // rewards come before the gap.
    EXPECT_FALSE(near(at(result, 560, 405), {0xF2, 0xB1, 0x34, 255}, 8)) << at(result, 560, 405);
}

}  // namespace
