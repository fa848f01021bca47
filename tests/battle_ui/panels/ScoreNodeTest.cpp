/*
 * Checks the battle's score panel, which listens to the shared score counter and to the board's
 * wave generator and shows their values in labels found by name. The fixture writes a small panel
 * description, puts a real layer and board behind it and adds the panel to a running scene, so
 * that its actions advance with the frames. Tests push a value into the counter or the wave
 * observer and read the label back, letting frames pass where the number counts up or a node
 * fades. The counter is shared between panels, so a test that makes several drops each one before
 * the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/panels/ScoreNode.h"
#include "battle_ui/windows/BattleWindowsTypes.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/FrameworkTypes.h"
#include "support/BattleFixture.h"

namespace {

// Gold is sent to the label "gears" by the "pathto_gold" parameter. Health and waves have no such
// parameter, and their labels carry the names the panel looks for by itself.
constexpr const char* kPanel = R"(<node type="nodeext" name="scorenode">
  <paramcollection><pathto_gold value="gears"/></paramcollection>
  <children>
    <node type="label" name="waves" text="0/0"/>
    <node type="sprite" name="waves_icon"/>
    <node type="label" name="gears" text="0"/>
    <node type="label" name="health" text="0"/>
    <node type="sprite" name="healthicon"/>
    <node type="label" name="crystals" text="0"/>
    <node type="label" name="survivalscore" text="0"/>
  </children>
</node>)";

// A panel on a real board's layer, inside a running scene, as the battle scene makes it.
class ScoreNodeTest : public BattleDataTest {
protected:
    void SetUp() override {
        BattleDataTest::SetUp();
        // The node types have to be known before a panel is built from its description.
        registerFrameworkTypes();
        registerBattleWindowsTypes();
        write("ini/gamescene/scorenode.xml", kPanel);
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_.get());
        board_ = make_intrusive<GameBoard>();
        layer_ = GameLayer::create(nullptr, board_.get());
        frame(0);
    }
    // Lets go of the panel before the layer and board it was made on, and of all four before the
    // base fixture cleans up.
    void TearDown() override {
        panel_ = nullptr;
        layer_ = nullptr;
        board_ = nullptr;
        scene_ = nullptr;
        BattleDataTest::TearDown();
    }
    // Replaces only the fixture's own reference. An earlier panel would stay in the scene and go
    // on listening, so call dropPanel first when making a second one.
    ScoreNode* makePanel(const std::string& path = "ini/gamescene/scorenode.xml") {
        panel_ = ScoreNode::create(layer_.get(), path);
        scene_->addChild(panel_.get());
        return panel_.get();
    }
    // Gone at once, with its subscriptions.
    void dropPanel() {
        // The scene's reference goes first, then the fixture's. Draining the pool releases what is
        // still waiting there, so the panel is destroyed now and not at some later frame.
        panel_->removeFromParent();
        panel_ = nullptr;
        engine::ReleasePool::current().drain();
    }
    // Null when the node is missing or is no label; the tests use the result directly, so the name
    // must exist in the panel's description.
    engine::Label* label(const std::string& name) const {
        return dynamic_cast<engine::Label*>(panel_->getChildByName(name));
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame(1.f / 60);
    }

    IntrusivePtr<engine::Scene> scene_;
    IntrusivePtr<GameBoard> board_;
    IntrusivePtr<GameLayer> layer_;
    IntrusivePtr<ScoreNode> panel_;
};

TEST_F(ScoreNodeTest, RisingGoldAboveFiftyAsksForTheTutorialCheck) {
    struct Case {
        int from, to;
        bool checked;
    };
    // The check needs both a rise and a result above 50: 60 to 55 is above but falling, and 20 to
    // 50 only reaches the mark. 50 to 51 is the smallest rise that counts.
    for (Case step : {Case{40, 60, true}, Case{60, 55, false}, Case{20, 50, false}, Case{50, 51, true}}) {
        SCOPED_TRACE(std::to_string(step.from) + " -> " + std::to_string(step.to));
        ScoreCounter::shared().setMoney(ScoreCounter::kGold, step.from, false);
        ScoreNode* panel = makePanel();
        // Sent again now that the panel listens, so it knows the starting value. The check is
        // installed only after this, and so counts just the step to the second value.
        ScoreCounter::shared().setMoney(ScoreCounter::kGold, step.from, false);
        int checks = 0;
        panel->setTutorialCheck([&] { ++checks; });
        ScoreCounter::shared().setMoney(ScoreCounter::kGold, step.to, false);
        EXPECT_EQ(checks, step.checked ? 1 : 0);
        dropPanel();
    }
}

TEST_F(ScoreNodeTest, GoldCountsToANewValueAndStartsNothingForTheSameOne) {
    makePanel();
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 30, false);
    // The count starts within the call that sets the gold, before a frame has run.
    ASSERT_NE(label("gears")->getActionByTag(ScoreNode::kCountTag), nullptr);
    // A third of a second, enough for the count to reach its end.
    frames(20);
    EXPECT_EQ(label("gears")->getString(), "30");
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 30, false);
    EXPECT_EQ(label("gears")->getActionByTag(ScoreNode::kCountTag), nullptr);
    // Gold below 0 shows as 0.
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, -7, false);
    frames(20);
    EXPECT_EQ(label("gears")->getString(), "0");
}

TEST_F(ScoreNodeTest, HealthShowsNeverBelowZeroAndPulsesOnce) {
    makePanel();
    ScoreCounter::shared().setMoney(ScoreCounter::kHealth, -5, false);
    // No frames are run first: health is written at once, unlike gold, which counts up.
    EXPECT_EQ(label("health")->getString(), "0 %");
    engine::Action* pulse = label("health")->getActionByTag(ScoreNode::kPulseTag);
    ASSERT_NE(pulse, nullptr);
    EXPECT_NE(panel_->getChildByName("healthicon")->getActionByTag(ScoreNode::kPulseTag), nullptr);
    // A second hit while the pulse runs does not stack another one.
    ScoreCounter::shared().setMoney(ScoreCounter::kHealth, 3, false);
    EXPECT_EQ(label("health")->getString(), "3 %");
    // The same action object as before, so the running pulse was neither restarted nor replaced.
    EXPECT_EQ(label("health")->getActionByTag(ScoreNode::kPulseTag), pulse);
}

TEST_F(ScoreNodeTest, TheWaveCounterFollowsTheBoardsWaves) {
    makePanel();
    // Pushed straight into the observer, so no wave has to run. The first number is the current
    // wave and the second the total.
    board_->getWaveGenerator().observer.pushevent(2, 5);
    EXPECT_EQ(label("waves")->getString(), "2/5");
}

TEST_F(ScoreNodeTest, WaveFormatsFillOnlyTheirNumbers) {
    struct Case {
        const char* format;
        const char* shown;
    };
    // Each "%d" takes the next number from left to right, the wave and then the total. A third one
    // stays as text, as do "%s", "%n" and a lone "%", for which printf would look for arguments
    // that are not there.
    for (Case c : {Case{"%d/%d", "2/5"}, Case{"wave %d", "wave 2"}, Case{"%s %d of %d %n", "%s 2 of 5 %n"},
                   Case{"%d %d %d", "2 5 %d"}, Case{"100%", "100%"}}) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ScoreNode::formatWaves(c.format, 2, 5), c.shown);
    }
}

TEST_F(ScoreNodeTest, EndlessModesShowTheirSignInPlaceOfNumbers) {
    // Set before the panels are made, so that they are built in an endless mode.
    board_->setGameMode(int(GameMode::survival));
    {
        // No picture of the sign: an 8 on its side.
        ScopedConfig folder({{"resourceGameSceneFolder", "images/nowhere/"}});
        makePanel();
        board_->getWaveGenerator().observer.pushevent(3, 0);
        EXPECT_EQ(label("waves")->getString(), "8");
        EXPECT_FLOAT_EQ(label("waves")->getRotation(), 90);
        EXPECT_TRUE(label("waves")->isVisible());
        // Dropped inside the block, so the panel of the next block is the only one to hear the
        // wave event.
        dropPanel();
    }
    {
        usePack();
        ScopedConfig folder({{"resourceGameSceneFolder", "images/gamescene/"}});
        makePanel();
        board_->getWaveGenerator().observer.pushevent(3, 0);
        EXPECT_FALSE(label("waves")->isVisible());
        auto* icon = dynamic_cast<engine::Sprite*>(panel_->getChildByName("waves_icon"));
        // The sign is now a picture in the icon, which takes over from the hidden label.
        EXPECT_NE(icon->getSpriteFrame(), nullptr);
        EXPECT_FLOAT_EQ(icon->getAnchorPoint().x, 0.25f);
    }
}

TEST_F(ScoreNodeTest, AnInfinityFormatIsUsedInEndlessModes) {
    // With a format of its own for endless modes, the panel shows the wave number again and no
    // sign. The total of 0 has no place in this format.
    write("ini/gamescene/infinite.xml", R"(<node type="nodeext"><paramcollection>
        <waves_format_infinity value="wave %d"/></paramcollection>
        <children><node type="label" name="waves" text=""/></children></node>)");
    board_->setGameMode(int(GameMode::survival));
    makePanel("ini/gamescene/infinite.xml");
    board_->getWaveGenerator().observer.pushevent(4, 0);
    EXPECT_EQ(label("waves")->getString(), "wave 4");
}

TEST_F(ScoreNodeTest, NamesAreShownAsWrittenAndCountersAreLetGoWithThePanel) {
    write("ini/gamescene/names.xml", R"(<node type="nodeext"><children>
        <node type="label" name="pathto_nickname" text=""/></children></node>)");
    // The key has a translation, so a label that translated its text would show "Play" for either
    // spelling.
    write("lang/en/strings.plist", R"(<plist><dict><key>bt_play</key><string>Play</string></dict></plist>)");
    ScoreNode* panel = makePanel("ini/gamescene/names.xml");
    for (const char* name : {"bt_play", "#bt_play#"}) {
        panel->displayName(name, false);
        EXPECT_EQ(label("pathto_nickname")->getString(), name);
    }
    // The panel's id is its key in the observers. It is copied out because the panel no longer
    // exists when the later checks need it.
    auto id = std::int64_t(panel->uniqueId());
    EXPECT_TRUE(ScoreCounter::shared().observer(ScoreCounter::kGold).contains(id));
    dropPanel();
    EXPECT_FALSE(ScoreCounter::shared().observer(ScoreCounter::kGold).contains(id));
    EXPECT_FALSE(board_->getWaveGenerator().observer.contains(id));
    // With the panel destroyed, a gold change must not call into it.
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 12, false);
}

TEST_F(ScoreNodeTest, ThePacksPanelCountsGearsAndShowsTheSurvivalScoreOnlyWhenAsked) {
    // The pack's panel takes the place of the one written in SetUp under the same path;
    // "score_back" exists only in the pack's.
    usePack();
    ScoreNode* panel = makePanel();
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 75, false);
    ScoreCounter::shared().setMoney(ScoreCounter::kGameScore, 300, false);
    // A little over a second, so that the count up to 75 has finished.
    frames(70);
    EXPECT_EQ(label("gears")->getString(), "75");
    engine::Node* score = panel->getChildByName("score_back");
    ASSERT_NE(score, nullptr);
    EXPECT_FALSE(score->isVisible());
    panel->setVisibleSurvivalScore(true);
    // Showing and hiding are given half a second each before the result is read.
    frames(30);
    EXPECT_TRUE(score->isVisible());
    auto* value = dynamic_cast<engine::Label*>(panel->getChildByPath("score_back/survivalscore"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getString(), "300");
    panel->setVisibleSurvivalScore(false);
    frames(30);
    EXPECT_FALSE(score->isVisible());
}

}  // namespace
