/*
 * Checks how a battle scene is put together, when the deck choice starts, and what a restart, a
 * pause and the display of player names change on it. Most tests open a level by index through the
 * fixture, then look at the scene, its layer, interface and board, and call frames to let delayed
 * changes happen before they check them. A restart puts a new layer and board into the same scene,
 * so pointers taken earlier go stale and are fetched again. The money counters and the macro table
 * are shared state, so a test that depends on a balance sets it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/UserData.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/panels/ScoreNode.h"
#include "battle_ui/scene/IRestartAsker.h"
#include "framework/menus/Scroller.h"
#include "framework/nodes/Text.h"
#include "tests/support/BattleScreenFixture.h"

namespace {

// Keeps the kind of every request in order of arrival, so a test can tell both what was asked for
// and how often.
class RecordingAsker : public IRestartAsker {
public:
    void onNotEnought(int kind) override { kinds.push_back(kind); }
    bool runAskerEvent(std::string_view) override { return false; }
    std::vector<int> kinds;
};

class GameSceneTest : public BattleScreenTest {};

}  // namespace

// The tree checked here is scene, then layer, then interface, then score panel. The last line
// finds a tower place by its full path of names, so renaming any node on the way breaks the
// lookup.
TEST_F(GameSceneTest, AssemblesTheBattleOfTheLevel) {
    open(1);
    EXPECT_EQ(scene->getName(), "gameScene");
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->getName(), "gamelayer");
    EXPECT_EQ(scene->getMainLayer(), layer());
    ASSERT_NE(interface(), nullptr);
    EXPECT_EQ(interface()->getParent(), layer());
    EXPECT_EQ(scene->getScoreNode()->getParent(), interface());
    EXPECT_EQ(board()->getCurrentLevelIndex(), 1);
    EXPECT_EQ(layer()->getTowerPlaceNodes().size(), 10u);
    EXPECT_NE(scene->getChildByPath("gamelayer/mainlayer/objects/towerplace0"), nullptr);
}

// The first map opens with a banner; the deck is chosen (here: the tutorial pointers published)
// only once its last frame has played.
TEST_F(GameSceneTest, TheDeckSelectionComesAfterThePreRunAnimationsLastFrame) {
    open(0);
    frames(2);
    EXPECT_FALSE(interface()->isVisible());
    EXPECT_FALSE(Macros::table().isExist("pos_x_towerplace0"));
    // Counted from the opening, the pointers are still missing after 92 frames and present after
    // 107, so the animation has to end between the two. Changing its length means changing these
    // counts.
    frames(90);
    EXPECT_FALSE(Macros::table().isExist("pos_x_towerplace0"));
    frames(15);
    EXPECT_TRUE(interface()->isVisible());
    EXPECT_TRUE(Macros::table().isExist("pos_x_towerplace0"));
}

TEST_F(GameSceneTest, AMapWithoutAPreRunAnimationGoesOnAtOnce) {
    open(1);
    EXPECT_TRUE(interface()->isVisible());
    EXPECT_TRUE(Macros::table().isExist("pos_x_towerplace0"));
}

// The level's own event hides its target, which makes visibility the sign of which board ran it.
TEST_F(GameSceneTest, AfterARestartBoardEventsReachOnlyTheNewBoard) {
    preferTestFiles();
    writeMap(
        5, "<place x=\"300\" y=\"200\" active=\"yes\"/>",
        "<wave><creep name=\"creep_basic\" delay=\"1\"/></wave>",
        "<events><event name=\"probe\"><setproperty property=\"visible\" value=\"no\"/></event></events>");
    open(5);
    // Holding the old layer and board keeps them alive through the restart. The new objects
    // therefore cannot reuse their addresses, and the old layer can still be questioned at the
    // end.
    IntrusivePtr<GameLayer> first(layer());
    IntrusivePtr<GameBoard> firstBoard(board());
    ASSERT_TRUE(scene->tryRestartLevel(nullptr));
    frames(1);
    ASSERT_NE(layer(), first.get());
    EXPECT_EQ(scene->getBoards().size(), 1u);
    EXPECT_NE(board(), firstBoard.get());
    EXPECT_TRUE(scene->runGameBoardsEvent("probe"));
    EXPECT_FALSE(layer()->isVisible());
    // The old layer staying visible shows that its board did not run the event, and the null
    // parent shows that it has left the scene.
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getParent(), nullptr);
}

// With both balances at zero the restart is refused: the asker hears kind 3 once, and the layer
// and the restart count stay as they were. Fuel alone is then refilled, which is enough for the
// second try, and the asker is not called again.
TEST_F(GameSceneTest, ARestartThePlayerCannotPayAsksForMoreAndChangesNothing) {
    open(1);
    ScoreCounter::shared().setMoney(ScoreCounter::kFuel, 0, false);
    ScoreCounter::shared().setMoney(ScoreCounter::kCrystals, 0, false);
    IntrusivePtr<GameLayer> before(layer());
    RecordingAsker asker;
    EXPECT_FALSE(scene->tryRestartLevel(&asker));
    EXPECT_EQ(asker.kinds, std::vector<int>{3});
    EXPECT_EQ(layer(), before.get());
    EXPECT_EQ(scene->getRestartCount(), 0);
    ScoreCounter::shared().setMoney(ScoreCounter::kFuel, 5, false);
    EXPECT_TRUE(scene->tryRestartLevel(&asker));
    EXPECT_EQ(scene->getRestartCount(), 1);
    EXPECT_EQ(asker.kinds.size(), 1u);
}

// The index counts from zero and the value from one, so hard mode at index 4 gives "HARD-5".
// Survival and multiplayer have no word before the dash: index 3 gives "-4".
TEST_F(GameSceneTest, StatisticsValuesNameTheModeAndTheLevelFromOne) {
    struct Case {
        GameMode mode;
        int index;
        const char* value;
    };
    for (const Case& c : {Case{GameMode::hard, 4, "HARD-5"}, Case{GameMode::normal, 0, "NORMAL-1"},
                          Case{GameMode::survival, 3, "-4"}, Case{GameMode::multiplayer, 1, "-2"}})
        EXPECT_EQ(GameScene::statisticsValue(c.mode, c.index), c.value) << c.value;
}

// Other players' names are shown as they are written, never looked up as texts.
TEST_F(GameSceneTest, PlayerNamesAreShownAsWritten) {
    open(1);
    ScoreNode* panel = scene->getScoreNode();
    Text* mine = Text::create();
    mine->setName("nick");
    panel->addChild(mine);
    Text* theirs = Text::create();
    theirs->setName("nick2");
    panel->addChild(theirs);
    // The panel finds the two labels through these path parameters, so they must be set before
    // displayName is called. Its flag picks the label: false for the player's own, true for the
    // opponent's.
    panel->getParamCollection().set("pathto_nickname", "nick");
    panel->getParamCollection().set("pathto_nickname_opponent", "nick2");
    for (const char* name : {"play", "#play#"}) {
        scene->displayName(name, false);
        scene->displayName(std::string(name) + "!", true);
        EXPECT_EQ(mine->getString(), name);
        EXPECT_EQ(theirs->getString(), std::string(name) + "!");
    }
}

TEST_F(GameSceneTest, PauseOpensOnceAndClosingItEnablesTheInterface) {
    open(1);
    frames(1);
    scene->openPause(nullptr);
    ASSERT_NE(scene->getPauseLayer(), nullptr);
    engine::Layer* pause = scene->getPauseLayer();
    EXPECT_EQ(pause->getParent(), scene.get());
    EXPECT_FALSE(interface()->getEnabled());
    // A second request while the window is up must keep the same window. Removing that window is
    // all the test does to resume: the scene has to notice it within the next 30 frames, forget
    // the pointer and enable the interface.
    scene->openPause(nullptr);
    EXPECT_EQ(scene->getPauseLayer(), pause);
    pause->removeFromParent();
    frames(30);
    EXPECT_EQ(scene->getPauseLayer(), nullptr);
    EXPECT_TRUE(interface()->getEnabled());
}
