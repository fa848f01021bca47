/*
 * Checks the windows that ask or tell the player something: the yes/no dialog, the pop-up and the
 * level summary, along with effects that play once and go. Windows are built from XML
 * descriptions, some written by the tests themselves, shown in a running scene and driven by taps
 * or the back key. An answer comes back through a callback, and closing shows as a null parent.
 * Tests therefore hold an IntrusivePtr to whatever they examine after it has closed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/score/ScoreCounter.h"
#include "battle_ui/dialogs/DialogLayer.h"
#include "battle_ui/dialogs/LevelSummaryLayer.h"
#include "battle_ui/dialogs/PopUp.h"
#include "engine/scene/Label.h"
#include "framework/core/xmlLoader.h"
#include "tests/battle_ui/windows/WindowsFixture.h"

namespace {

// Records each answer together with the dialog's name read during the callback, so the two lists
// grow in step.
class DialogLayerTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // The description has to be written before ask loads it.
        write("test/dialog.xml", kDialogXml);
        runScene(GameMode::normal);
    }
    DialogLayer* ask() {
        DialogLayer* dialog = DialogLayer::createAndRun("test/dialog.xml", [this](bool yes) {
            answers.push_back(yes);
            // The dialog is still alive while its answer runs, though nothing else holds it.
            names.push_back(current_->getName());
        });
        // Set after createAndRun returns, while the callback reads the name through it. An answer
        // given during creation would find null or the previous dialog here.
        current_ = dialog;
        frames(1);
        return dialog;
    }

    std::vector<bool> answers;
    std::vector<std::string> names;
    // A plain pointer to the dialog asked last. It does not keep the dialog alive, so a test that
    // needs it after closing takes its own reference.
    DialogLayer* current_ = nullptr;
};

TEST_F(DialogLayerTest, YesLeavesAtOnceNoClosesAndTheBackKeyAnswersNothing) {
    DialogLayer* dialog = ask();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(topLayer(), dialog);
    IntrusivePtr<DialogLayer> first(dialog);
    tap(dialog->getChildByPath("menu/yes"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Yes is checked with no frames call after the tap, whereas the other two ways of closing get
    // two frames to finish.
    EXPECT_EQ(first->getParent(), nullptr);

    IntrusivePtr<DialogLayer> second(ask());
    tap(second->getChildByPath("menu/no"));
    frames(2);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(second->getParent(), nullptr);

    IntrusivePtr<DialogLayer> third(ask());
    backKey();
    frames(2);
    // Still two answers after the third dialog: the back key closes it without running the
    // callback.
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(third->getParent(), nullptr);
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(DialogLayerTest, AMissingDescriptionAsksNothing) {
    engine::Layer* before = topLayer();
    EXPECT_EQ(DialogLayer::createAndRun("test/none.xml", [this](bool yes) { answers.push_back(yes); }),
              nullptr);
    EXPECT_EQ(topLayer(), before);
}

TEST_F(DialogLayerTest, TheShopsQuestionOpensNothingYet) {
    DialogLayer* dialog = DialogLayer::showForShop("test/dialog.xml", 1, 2);
    frames(1);
    tap(dialog->getChildByPath("menu/yes"));
    EXPECT_EQ(logged("the shop (1, 2) is not in the game yet"), 1);
}

TEST_F(DialogLayerTest, APopUpTellsItsCallbackThenCloses) {
    write("test/popup.xml", R"(<node type="popup"><children><node type="menu" name="menu" pos="0x0"><children>
        <node type="menuitem" name="close" imageN="images/square.png" scale="40" pos="300x300" callback="close"/>
        </children></node></children></node>)");
    // Adding the flag counts calls made with true, so 1 means one such call; a call with false
    // would leave the number unchanged.
    int told = 0;
    PopUp* popup = PopUp::create("test/popup.xml", [&](bool yes) { told += yes; });
    IntrusivePtr<PopUp> keep(popup);
    scene_->pushLayer(popup, true);
    frames(1);
    tap(popup->getChildByPath("menu/close"));
    frames(2);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
}

// A tile of 100 x 50 that names its creep kind.
constexpr const char* kTile = R"(<node type="node" size="100x50"><children>
    <node type="label" name="name" text="##creep_name##"/><node type="label" name="count" text="##creep_count##"/>
    </children></node>)";

// The expected rows fit kinds divided by lines, rounded to the nearest whole number and at least
// one. Seven on three is 2.33, so rows of 2 and a fourth row for the one left over; five on three
// is 1.67, so 2, 2, 1. A line count of zero or below gives a single row, and no kinds give no
// rows.
TEST_F(DialogLayerTest, CreepTilesFillTheirLinesInNameOrderAndSpillBelowTheLast) {
    struct Case {
        int kinds, lines;
        std::vector<int> rows;
    };
    for (const Case& c : {Case{7, 3, {2, 2, 2, 1}}, Case{6, 3, {2, 2, 2}}, Case{5, 1, {5}}, Case{0, 3, {}},
                          Case{5, 3, {2, 2, 1}}, Case{1, 3, {1}}, Case{2, 0, {2}}, Case{3, -2, {3}}}) {
        SCOPED_TRACE(std::to_string(c.kinds) + " on " + std::to_string(c.lines));
        EXPECT_EQ(LevelSummaryLayer::lineCapacities(c.kinds, c.lines), c.rows);
    }

    write("ini/gamescene/level_summary/g.xml", kTile);
    IntrusivePtr<LevelSummaryLayer> summary = LevelSummaryLayer::create(nullptr);
    // The summary may have children of its own, so the tiles are counted and indexed from this
    // number on.
    std::size_t before = summary->getChildrenCount();
    // The map iterates in key order, so "a" becomes the first tile and "g" the last.
    std::map<std::string, int> creeps{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}};
    summary->addCreepTilesLineByLine({500, 300}, 3, creeps);
    const auto& children = summary->getChildren();
    ASSERT_EQ(children.size(), before + 7);
    // Every kind but "g" has no file of its own: the common tile of the pack (104 x 104) is used,
    // so the test checks "g" and the row layout through its own file's size.
    engine::Node* last = children.back().get();
    auto* name = dynamic_cast<engine::Label*>(last->getChildByName("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "g");
    // Row 3 (below the three lines) holds only "g", centred.
    EXPECT_EQ(last->getPosition(), engine::Vec2(500, 300 - 50 * 2));
    engine::Node* first = children[before].get();
    engine::Size tile = first->getContentSize();
    // The three requested lines are centred on the given point, one tile height above, level with
    // it and one below; the spilled fourth lies two below. With a tile of 104 x 104, "a" is at
    // (448, 404) and "f", last in the third line, at (552, 196).
    EXPECT_EQ(first->getPosition(), engine::Vec2(500 - tile.width / 2, 300 + tile.height));
    EXPECT_EQ(children[before + 5]->getPosition(), engine::Vec2(500 + tile.width / 2, 300 - tile.height));
    // The values that fill a tile's labels must not stay in the shared macro table once the tiles
    // are built.
    EXPECT_FALSE(Macros::table().isExist("creep_name"));
}

TEST_F(DialogLayerTest, TheSummaryShowsTheCountersAndClosesItself) {
    ScoreCounter::shared().setMoney(ScoreCounter::kHealth, 20, false);
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 150, false);
    LevelSummaryLayer* summary = LevelSummaryLayer::create(scene_.get());
    IntrusivePtr<LevelSummaryLayer> keep(summary);
    scene_->pushLayer(summary, true);
    frames(30);
    // A missing node or one that is not a label gives "(none)", so a wrong path fails the
    // comparison instead of dereferencing null.
    auto text = [&](const char* path) {
        auto* label = dynamic_cast<engine::Label*>(summary->getChildByPath(path));
        return label ? label->getString() : std::string("(none)");
    };
    EXPECT_EQ(text("panel/health/value"), "20");
    EXPECT_EQ(text("panel/gears/value"), "150");
    tap(summary->getChildByPath("panel/menu/close"));
    EXPECT_EQ(summary->getParent(), nullptr);
}

TEST_F(DialogLayerTest, TheWindowsEffectsRemoveThemselvesWhenDone) {
    // These values must be in place while the effects load and stay for the whole loop, since the
    // object takes them back when it goes out of scope.
    Macros::Temporal values({{"position", "200x200"}, {"score", "15"}, {"generate_gears_count", "8"}});
    for (const char* path : {"ini/effects/fireworks_0.xml", "ini/effects/fireworks_1.xml",
                             "ini/gamescene/scorefly.xml", "ini/gamescene/gearforwave.xml"}) {
        SCOPED_TRACE(path);
        IntrusivePtr<engine::Node> effect = xmlLoader::load_node(path);
        ASSERT_NE(effect, nullptr);
        scene_->addChild(effect.get());
        frames(30);
        EXPECT_NE(effect->getParent(), nullptr) << "still playing after half a second";
        // Together with the first 30 this makes 180 frames, about three seconds, by which time
        // each effect must have left the scene. The reference held by the loop keeps the node
        // valid for the last check.
        frames(150);
        EXPECT_EQ(effect->getParent(), nullptr);
    }
}

}  // namespace
