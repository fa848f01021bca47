/*
 * Checks the menu that upgrades and sells a tower, and the preview that draws a tower with its
 * radius ring. A generated description gives the menu three upgrade buttons, a confirm and a sell
 * confirm button, and one hidden marker for each event list, so that a test can see which events
 * ran. The fixture feeds in its own upgrade lines and card prices, builds a tower and opens a menu
 * on it. A press then selects a line, a confirm buys or sells, and gold, labels and markers show
 * the result. Lines and prices must be set before the tower is built, and gold before the press
 * that depends on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/board/HeadlessGameLayer.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/UnitCardSource.h"
#include "battle/units/UnitInfo.h"
#include "battle_ui/BattleAtlases.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/places/MenuTowerUpgrade.h"
#include "battle_ui/places/TowerMenuTypes.h"
#include "battle_ui/places/TowerPreview.h"
#include "cards/CardsController.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "framework/menus/mlMenuItem.h"
#include "support/BattleFixture.h"

namespace {

// Upgrade lines as the card upgrade data will give them: line i has steps[i] steps, each unlocked
// at card level 1 unless locked lists a line whose second step waits for a higher card level.
class FakeUpgrades : public UnitCardSource {
public:
    bool knows(const std::string& card) const override { return card == "tower_test"; }
    // The card stands at level 1, so a step that asks for more is closed to the player.
    unsigned highestLevel(const std::string&) const override { return 1; }
    const std::vector<KeyValues>* cardLevels(const std::string&) const override { return nullptr; }
    // Built anew from steps and locked on each call, so a change to them shows as soon as the unit
    // data is read again. {3, 2} gives two lines, the first with steps 0 to 2 and the second with
    // steps 0 and 1.
    std::vector<Track> tracks(const std::string&) const override {
        std::vector<Track> out;
        for (std::size_t line = 0; line < steps.size(); ++line) {
            Track track;
            for (unsigned step = 0; step < steps[line]; ++step) {
                track.steps.push_back(
                    {{"desc", "line " + std::to_string(line) + " step " + std::to_string(step)}});
                // Runs parallel to the steps. In the locked line the steps after the first ask for
                // level 5, which the card at level 1 does not reach.
                track.stepCardLevels.push_back(step > 0 && line == locked ? 5 : 1);
            }
            out.push_back(std::move(track));
        }
        return out;
    }
    std::vector<unsigned> steps;
    // The largest value matches no line index, so nothing is locked unless a test says so.
    std::size_t locked = ~std::size_t(0);
};

// Every event list of the menu shows a marker node of its name, so a test sees which ran.
const char* const kEvents[] = {
    "on_upgrademax1",
    "on_upgrademax2",
    "on_upgrademax3",
    "hideupgrade1",
    "hideupgrade2",
    "hideupgrade3",
    "on_lackscore1",
    "on_lackscore2",
    "on_lackscore3",
    "unlock_button_1",
    "unlock_button_2",
    "unlock_button_3",
    "show_availabled_upgrades_0",
    "show_availabled_upgrades_1",
    "show_availabled_upgrades_2",
    "show_availabled_upgrades_3",
    "show_desc",
    "enable_confirm_button",
    "disable_confirm_button",
    "appearance",
};

// Writes a whole menu as text. Without withDisable the "disable_confirm_button" list and its
// marker are left out, which gives a menu whose confirm button stays enabled when gold is short.
std::string menuDescription(bool withDisable) {
    std::string params, events, markers, buttons;
    for (int n = 1; n <= 3; ++n) {
        std::string s = std::to_string(n);
        // The paths tell the menu where each line's button, price and level text are. The icon
        // differs from the picture the button starts with, so a test can tell that it was
        // exchanged.
        params += "<pathto_upgrade" + s + " value=\"upgrade" + s + "\"/><pathto_cost" + s +
                  " value=\"upgrade" + s + "/cost\"/><pathto_info" + s + " value=\"upgrade" + s +
                  "/info\"/><icon_tower_test" + s + " value=\"units::creep_basic.png\"/>";
        // The buttons start hidden, and the menu has to show the ones in use. Their callbacks
        // count from 1, while the menu's own line index counts from 0.
        buttons +=
            "<node type=\"menuitem\" name=\"upgrade" + s +
            "\" imageN=\"units::tower_gunman.png\" visible=\"no\" callback=\"upgrade:" + s +
            "\"><children><node type=\"label\" name=\"cost\" font=\"fonts/DejaVuSans.ttf\" text=\"\"/>"
            "<node type=\"label\" name=\"info\" font=\"fonts/DejaVuSans.ttf\" text=\"\"/></children></node>";
    }
    // Layouts of 1, 2 and 3 lines that share no position.
    const char* layouts[] = {"11:0x100", "21:-100x50", "22:100x50", "31:-150x0", "32:0x150", "33:150x0"};
    for (const char* layout : layouts) {
        // The first two characters are the count of lines and the button's number, and the
        // position starts after the colon. "21:-100x50" becomes "pos_upgrade_21" with the value
        // "-100x50", the first button of two.
        std::string text = layout;
        params += "<pos_upgrade_" + text.substr(0, 2) + " value=\"" + text.substr(3) + "\"/>";
    }
    for (const char* event : kEvents) {
        if (!withDisable && std::string(event) == "disable_confirm_button") continue;
        std::string name = event;
        // Each marker starts hidden and its event list does nothing but show it.
        markers += "<node type=\"node\" name=\"ran_" + name + "\" visible=\"no\"/>";
        events += "<list name=\"" + name + "\"><setproperty target=\"ran_" + name +
                  "\" property=\"visible\" value=\"yes\"/></list>";
    }
    // The confirm button starts at 7x7, a point no layout uses, so a test can see when the menu
    // has moved it.
    return "<node type=\"menutowerupgrade\"><paramcollection>" + params +
           "<pathto_confirm value=\"confirm\"/><pathto_sellconfirm value=\"sellconfirm\"/>"
           "<pathto_sellcost value=\"sell/cost\"/><pathto_desc_text value=\"desc/text\"/>"
           "<pathto_desc_name value=\"desc/name\"/></paramcollection><events>" +
           events + "</events><children>" + buttons +
           "<node type=\"menuitem\" name=\"confirm\" imageN=\"units::tower_gunman.png\" visible=\"no\" "
           "callback=\"confirm\" pos=\"7x7\"/>"
           "<node type=\"menuitem\" name=\"sellconfirm\" imageN=\"units::tower_gunman.png\" "
           "visible=\"no\" "
           "callback=\"sell_confirm\"/>"
           "<node type=\"menuitem\" name=\"sell\" imageN=\"units::tower_gunman.png\" callback=\"sell\">"
           "<children><node type=\"label\" name=\"cost\" font=\"fonts/DejaVuSans.ttf\" "
           "text=\"\"/></children></node>"
           "<node type=\"node\" name=\"desc\"><children><node type=\"label\" name=\"name\" "
           "font=\"fonts/DejaVuSans.ttf\" text=\"\"/><node type=\"label\" name=\"text\" "
           "font=\"fonts/DejaVuSans.ttf\" "
           "text=\"\"/></children></node>" +
           markers + "</children></node>";
}

// A tower of the test's own card on a headless board inside the running scene, its menu owned by
// a battle layer of that board. The test's files come before the sample pack.
class TowerMenuTest : public BattleDataTest {
protected:
    void SetUp() override {
        BattleDataTest::SetUp();
        // The test's folder comes first, so a file written there wins over one of the same path
        // elsewhere.
        engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
        engine::FileUtils::shared().purgeCache();
        registerBattleTypes();
        registerTowerMenuTypes();
        // The test menus' buttons show unit pictures from the battle's "units" atlas.
        loadBattleAtlases();
        // The source is a member of the fixture and is installed by address, so TearDown has to
        // take it out again. Clearing the unit data afterwards makes the next read ask this
        // source.
        UnitCardSource::install(&upgrades);
        UnitInfo::shared().clear();
        write(
            "ini/units/tower_test.xml",
            "<units><unit template=\"ini/units/templates/tower.xml\" cardname=\"tower_test\" radius=\"120\">"
            "<effects><positive damage_l=\"1\" damage_r=\"1\"/></effects></unit></units>");
        writeCards(150);
        write("ini/gamescene/menu_test.xml", menuDescription(true));
        write("ini/gamescene/menu_nodisable.xml", menuDescription(false));
        layer = HeadlessGameLayer::createInScene();
        frame(0);
        owner = GameLayer::create(nullptr, layer->getBoard());
    }
    // The owner goes before the base fixture cleans up. The board layer is only a borrowed pointer
    // here, so it is just forgotten.
    void TearDown() override {
        owner = nullptr;
        layer = nullptr;
        UnitCardSource::install(nullptr);
        BattleDataTest::TearDown();
    }
    void writeCards(int cost, const std::string& sellrate = "0.6") {
        write("ini/cards/cards.xml",
              "<cardslist><cards><tower name=\"tower_test\" paramcollection=\"cost:" + std::to_string(cost) +
                  ",sellrate:" + sellrate +
                  ",cost_upgrade00:50,cost_upgrade01:60,cost_upgrade10:30,cost_upgrade20:40\"/>"
                  "</cards></cardslist>");
        engine::FileUtils::shared().purgeCache();
        CardsController::shared().reload();
    }
    // Sets the lines, then clears the unit data so that the new tower reads them. The 1000 gold
    // covers the building, and the reset to 0 leaves a known sum, so a test sets its own gold
    // afterwards.
    Unit* build(std::vector<unsigned> steps) {
        upgrades.steps = std::move(steps);
        UnitInfo::shared().clear();
        setGold(1000);
        TowerPlaseDef place;
        place.position = {200, 200};
        place.active = true;
        Unit* tower = layer->getBoard()->createTower("tower_test", place, true);
        setGold(0);
        return tower;
    }
    // Puts the menu into the scene before giving it its tower. The pointer is borrowed: a test
    // that lets the menu close must hold its own reference to look at it afterwards.
    MenuTowerUpgrade* open(Unit* tower, const std::string& file = "ini/gamescene/menu_test.xml") {
        MenuTowerUpgrade* menu = MenuTowerUpgrade::create(owner.get(), file);
        if (!menu) return nullptr;
        layer->addChild(menu);
        menu->setUnit(tower);
        return menu;
    }
    static void setGold(int gold) { ScoreCounter::shared().setMoney(ScoreCounter::kGold, gold, false); }
    static int gold() { return ScoreCounter::shared().getMoney(ScoreCounter::kGold); }
    // A marker that does not exist counts as an event that did not run.
    static bool ran(const IntrusivePtr<MenuTowerUpgrade>& menu, const std::string& event) {
        engine::Node* marker = menu->getChildByName("ran_" + event);
        return marker && marker->isVisible();
    }
    // Markers never hide themselves, so this has to come between two steps for the second one's
    // events to be told from the first's.
    static void forget(const IntrusivePtr<MenuTowerUpgrade>& menu) {
        for (const char* event : kEvents)
            if (engine::Node* marker = menu->getChildByName(std::string("ran_") + event))
                marker->setVisible(false);
    }
    static std::string text(const IntrusivePtr<MenuTowerUpgrade>& menu, const std::string& path) {
        auto* label = dynamic_cast<engine::Label*>(menu->getChildByPath(path));
        return label ? label->getString() : "<no label>";
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame(1.f / 60);
    }

    FakeUpgrades upgrades;
    HeadlessGameLayer* layer = nullptr;
    IntrusivePtr<GameLayer> owner;
};

struct LayoutCase {
    std::vector<unsigned> steps;
    std::vector<engine::Vec2> positions;
};

TEST_F(TowerMenuTest, EachCountOfLinesPlacesItsButtonsByItsOwnLayout) {
    const LayoutCase cases[] = {
        {{3}, {{0, 100}}},
        {{3, 2}, {{-100, 50}, {100, 50}}},
        {{3, 2, 2}, {{-150, 0}, {0, 150}, {150, 0}}},
    };
    // The number of positions is the number of lines, so it also picks the layout and the event
    // name that are expected.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.steps.size());
        MenuTowerUpgrade* menu = open(build(c.steps));
        ASSERT_NE(menu, nullptr);
        for (std::size_t n = 1; n <= 3; ++n) {
            auto* button = dynamic_cast<mlMenuItem*>(menu->getChildByName("upgrade" + std::to_string(n)));
            ASSERT_NE(button, nullptr);
            // A button past the last line must stay hidden; its position does not matter.
            bool used = n <= c.positions.size();
            EXPECT_EQ(button->isVisible(), used) << n;
            if (!used) continue;
            EXPECT_EQ(button->getPosition(), c.positions[n - 1]) << n;
            EXPECT_EQ(button->getImageNormal(), "units::creep_basic.png") << n;
        }
        EXPECT_TRUE(ran(menu, "show_availabled_upgrades_" + std::to_string(c.positions.size())));
        menu->removeFromParent();
    }
}

TEST_F(TowerMenuTest, APressOnALineShowsItsPriceDescriptionAndConfirmButtonThere) {
    Unit* tower = build({3, 2, 2});
    // Between the prices: too little for the first line at 50, enough for the second at 30.
    setGold(45);
    MenuTowerUpgrade* menu = open(tower);
    EXPECT_EQ(text(menu, "upgrade1/cost"), "50");
    EXPECT_EQ(text(menu, "upgrade2/cost"), "30");
    // The first of three steps is the state the tower is built in, which leaves two to buy.
    EXPECT_EQ(text(menu, "upgrade1/info"), "0/2");
    EXPECT_TRUE(ran(menu, "on_lackscore1"));
    EXPECT_FALSE(ran(menu, "on_lackscore2"));

    // The description's "upgrade:2" is the second line.
    auto* second = dynamic_cast<mlMenuItem*>(menu->getChildByName("upgrade2"));
    // Goes through the button's own callback text, so the change from "upgrade:2" to index 1 is
    // tested too.
    second->activate();
    EXPECT_EQ(menu->getSelectedUpgrade(), 1);
    // The text is that of the step on offer, the one after the tower's current step 0.
    EXPECT_EQ(text(menu, "desc/text"), "line 1 step 1");
    EXPECT_EQ(text(menu, "desc/name"), "tower_test_name");
    EXPECT_TRUE(ran(menu, "show_desc"));
    engine::Node* confirm = menu->getChildByName("confirm");
    EXPECT_TRUE(confirm->isVisible());
    // The confirm button has left its 7x7 and stands on the pressed line.
    EXPECT_EQ(confirm->getPosition(), second->getPosition());
    EXPECT_TRUE(ran(menu, "enable_confirm_button"));

    // Gold that reaches the first line's price unlocks it and re-checks the confirm button.
    forget(menu);
    // At 45 gold the first line, at 50, cannot be paid, so selecting it disables the confirm
    // button.
    dynamic_cast<mlMenuItem*>(menu->getChildByName("upgrade1"))->activate();
    EXPECT_TRUE(ran(menu, "disable_confirm_button"));
    forget(menu);
    // Exactly the price is enough. Nothing else touches the menu here, so it must hear the gold
    // change by itself.
    setGold(50);
    EXPECT_TRUE(ran(menu, "unlock_button_1"));
    EXPECT_TRUE(ran(menu, "enable_confirm_button"));
}

TEST_F(TowerMenuTest, ALineAtItsMaximumShowsItOnBothSidesAndNeverLacksGold) {
    Unit* tower = build({2, 3});
    // The line has two steps and so a single upgrade; taking it now puts the tower at the maximum
    // before the menu opens.
    tower->upgrade(0);
    MenuTowerUpgrade* menu = open(tower);
    EXPECT_EQ(text(menu, "upgrade1/info"), "1/1");
    EXPECT_TRUE(ran(menu, "on_upgrademax1"));
    EXPECT_FALSE(ran(menu, "on_lackscore1"));
    EXPECT_TRUE(ran(menu, "on_lackscore2"));
    // Still one of the lines offered; its description is empty.
    EXPECT_TRUE(ran(menu, "show_availabled_upgrades_2"));
    // Called directly, the callback takes the index from 0, unlike the text in the description.
    menu->cb_upgrade(menu->getChildByName("upgrade1"), 0);
    EXPECT_EQ(text(menu, "desc/text"), "");
    // Gold never unlocks it.
    forget(menu);
    // More than any price in the cards, so only the maximum can keep the first line from
    // unlocking.
    setGold(500);
    EXPECT_FALSE(ran(menu, "unlock_button_1"));
    EXPECT_TRUE(ran(menu, "unlock_button_2"));
}

TEST_F(TowerMenuTest, ALineThePlayersCardLevelHasNotOpenedIsHiddenAndNotCounted) {
    // Has to be set before the tower is built, because the lines are read then. Line index 1
    // belongs to the button "upgrade2".
    upgrades.locked = 1;
    MenuTowerUpgrade* menu = open(build({3, 3}));
    EXPECT_TRUE(ran(menu, "hideupgrade2"));
    EXPECT_FALSE(ran(menu, "hideupgrade1"));
    EXPECT_TRUE(ran(menu, "show_availabled_upgrades_1"));
}

TEST_F(TowerMenuTest, ConfirmingWithTooLittleGoldBuysNothingEvenWithTheButtonEnabled) {
    Unit* tower = build({3});
    setGold(10);
    // This menu has no list to disable the button, so the press gets through with 10 gold against
    // a price of 50 and the purchase itself must refuse.
    MenuTowerUpgrade* menu = open(tower, "ini/gamescene/menu_nodisable.xml");
    menu->cb_upgrade(menu->getChildByName("upgrade1"), 0);
    auto* confirm = dynamic_cast<mlMenuItem*>(menu->getChildByName("confirm"));
    ASSERT_TRUE(confirm->isEnabled());
    confirm->activate();
    EXPECT_EQ(tower->getCurrentUpgradeLevel(0), 0u);
    EXPECT_EQ(gold(), 10);
    // The cost is still the card's 150, so no upgrade price was added to the tower's worth.
    EXPECT_EQ(tower->getCost(), 150u);
    frames(2);
    EXPECT_EQ(menu->getParent(), layer);
}

TEST_F(TowerMenuTest, ConfirmingBuysTheLevelAndClosesOrStaysOpenAsTold) {
    for (bool autoclose : {true, false}) {
        SCOPED_TRACE(autoclose);
        Unit* tower = build({3});
        setGold(100);
        // Held here because an automatic close takes the menu out of the layer, and its parent is
        // read after that.
        IntrusivePtr<MenuTowerUpgrade> menu(open(tower));
        menu->setAutoclose(autoclose);
        menu->cb_upgrade(menu->getChildByName("upgrade1"), 0);
        menu->cb_confirm(nullptr);
        EXPECT_EQ(tower->getCurrentUpgradeLevel(0), 1u);
        // 100 − 50 for the first step; the tower's cost grows by the same sum, 150 + 50 = 200.
        EXPECT_EQ(gold(), 50);
        EXPECT_EQ(tower->getCost(), 200u);
        EXPECT_FALSE(menu->getChildByName("confirm")->isVisible());
        frames(2);
        if (autoclose) {
            EXPECT_EQ(menu->getParent(), nullptr);
            continue;
        }
        // Filled in again for the next level.
        EXPECT_EQ(menu->getParent(), layer);
        EXPECT_EQ(text(menu, "upgrade1/info"), "1/2");
        EXPECT_EQ(text(menu, "upgrade1/cost"), "60");
        // The sale price follows the new cost: 200 × 0.6 = 120.
        EXPECT_EQ(text(menu, "sell/cost"), "120");
        menu->removeFromParent();
    }
}

struct SaleCase {
    int cardCost;
    const char* sellrate;
    int upgradePrice;
    int shown;
};

TEST_F(TowerMenuTest, TheSalePriceShownIsTheGoldPaid) {
    // 150 × 0.6 as built, 100 + an upgrade of 50, and a rate that float arithmetic would pay short.
    const SaleCase cases[] = {{150, "0.6", 0, 90}, {100, "0.6", 50, 90}, {180, "0.65", 0, 117}};
    for (const SaleCase& c : cases) {
        SCOPED_TRACE(c.cardCost);
        writeCards(c.cardCost, c.sellrate);
        Unit* tower = build({3});
        // Keeps the tower alive through its sale, so that its parent can be read at the end.
        IntrusivePtr<Unit> hold(tower);
        IntrusivePtr<MenuTowerUpgrade> menu(open(tower));
        if (c.upgradePrice > 0) {
            // Exactly the upgrade's price. Automatic closing is switched off so that the same menu
            // can go on to sell the tower.
            setGold(c.upgradePrice);
            menu->setAutoclose(false);
            menu->cb_upgrade(menu->getChildByName("upgrade1"), 0);
            menu->cb_confirm(nullptr);
        }
        EXPECT_EQ(text(menu, "sell/cost"), std::to_string(c.shown));
        // Pressing sell pays nothing yet. It puts the upgrade's confirm button away, hidden and
        // back at the origin, and offers the sale's own one.
        menu->cb_sell(nullptr);
        EXPECT_FALSE(menu->getChildByName("confirm")->isVisible());
        EXPECT_EQ(menu->getChildByName("confirm")->getPosition(), engine::Vec2(0, 0));
        EXPECT_TRUE(menu->getChildByName("sellconfirm")->isVisible());
        // From zero, the gold after the sale is the sum paid and can be compared with the label
        // directly.
        setGold(0);
        dynamic_cast<mlMenuItem*>(menu->getChildByName("sellconfirm"))->activate();
        EXPECT_EQ(gold(), c.shown);
        frames(2);
        EXPECT_EQ(menu->getParent(), nullptr);
        EXPECT_EQ(tower->getParent(), nullptr);
    }
}

TEST_F(TowerMenuTest, TheMenuClosesWhenItsTowerLeavesTheBoard) {
    struct Leave {
        const char* how;
        // The cases capture nothing, so plain function pointers can hold them.
        void (*leave)(GameBoard& board, Unit* tower);
    };
    const Leave cases[] = {
        {"removed", [](GameBoard& board, Unit* tower) { board.removeTower(tower, false); }},
        {"killed",
         [](GameBoard& board, Unit* tower) {
             tower->setCurrentHealth(0);
             // Setting the health to 0 only marks the tower; the board deals with its dead units
             // in this call.
             board.dispatchDeathUnits();
         }},
    };
    for (const Leave& c : cases) {
        SCOPED_TRACE(c.how);
        Unit* tower = build({3});
        IntrusivePtr<Unit> hold(tower);
        MenuTowerUpgrade* menu = open(tower);
        IntrusivePtr<MenuTowerUpgrade> held(menu);
        // While the tower stands, frames alone must not close the menu, so the close below is due
        // to the tower leaving.
        frames(2);
        ASSERT_EQ(menu->getParent(), layer);
        c.leave(*layer->getBoard(), tower);
        frames(2);
        EXPECT_EQ(menu->getParent(), nullptr);
        // A sale confirmed afterwards gives nothing back.
        setGold(0);
        // The closed menu is still held, and its callback can still be called; with the tower gone
        // there is nothing to sell.
        menu->cb_sellconfirm(nullptr);
        EXPECT_EQ(gold(), 0);
    }
}

TEST_F(TowerMenuTest, ThePacksMenuBuildsWithEveryButtonAndEvent) {
    loadBattleAtlases();
    Unit* tower = build({3, 3, 3});
    IntrusivePtr<MenuTowerUpgrade> menu(open(tower, "ini/gamescene/menu_towerupgrade.xml"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->getAutoclose());
    // The pack's menu must have each list that the generated menu has, so the tests above speak
    // for the menu players see.
    for (const char* event : kEvents) EXPECT_NE(menu->getEventsList(event), nullptr) << event;
    EXPECT_NE(menu->getEventsList("disappearance"), nullptr);
    for (const char* key :
         {"pathto_upgrade3", "pathto_cost3", "pathto_info3", "pathto_confirm", "pathto_sellconfirm",
          "pathto_sellcost", "pathto_desc_text", "pathto_desc_name"}) {
        // Follows each parameter to its node, which catches a path left behind when a node was
        // renamed or moved.
        std::string path = menu->getParamCollection().get(key);
        EXPECT_NE(menu->getChildByPath(path), nullptr) << key;
    }
    auto* third = dynamic_cast<mlMenuItem*>(menu->getChildByName("upgrade3"));
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->isVisible());
    third->activate();
    EXPECT_EQ(menu->getSelectedUpgrade(), 2);
    menu->appearance();
    // Asked to leave in the very frame it began to appear, the menu must still be gone within half
    // a second.
    menu->disappearance();
    frames(30);
    EXPECT_EQ(menu->getParent(), nullptr);
}

TEST_F(TowerMenuTest, ADescriptionThatWouldReachUnderTheScorePanelOpensBelowTheTower) {
    loadBattleAtlases();
    Unit* tower = build({3, 3});
    IntrusivePtr<MenuTowerUpgrade> menu(open(tower, "ini/gamescene/menu_towerupgrade.xml"));
    ASSERT_NE(menu, nullptr);
    engine::Node* desc = menu->getChildByName("desc");
    ASSERT_NE(desc, nullptr);
    const engine::Vec2 authored = desc->getPosition();
    ASSERT_GT(authored.y, 0);
    struct Case {
        // At 620 the description would open too high, so its height is mirrored to below the
        // tower. The second 200 shows that the authored offset comes back and is not lost to the
        // flip.
        float towerY;
        float descY;
    } cases[] = {{200, authored.y}, {620, -authored.y}, {200, authored.y}};
    for (const Case& c : cases) {
        // Moved before the press, because the side is chosen when a line is pressed.
        menu->setPosition({400, c.towerY});
        dynamic_cast<mlMenuItem*>(menu->getChildByName("upgrade1"))->activate();
        EXPECT_EQ(desc->getPosition(), engine::Vec2(authored.x, c.descY)) << c.towerY;
    }
}

class TowerPreviewTest : public TowerMenuTest {};

TEST_F(TowerPreviewTest, TheRingSpansTheRadiusSquashedLikeTheRangeTest) {
    ScopedConfig isometric({{"isometricValue", "2"}});
    // The board keeps the value it has read, so it must be told to read it again under the changed
    // setting.
    GameBoard::resetIsometricValue();
    loadBattleAtlases();
    struct Case {
        float asked;
        float radius;
    };
    // Asking for 0 takes the radius from the unit's file, 120; any other number here is used as it
    // is.
    for (Case c : {Case{0, 120}, Case{90, 90}}) {
        SCOPED_TRACE(c.asked);
        IntrusivePtr<TowerPreview> preview(TowerPreview::create("tower_test", c.asked));
        ASSERT_NE(preview, nullptr);
        EXPECT_FLOAT_EQ(preview->getRadius(), c.radius);
        engine::Node* ring = preview->getChildByName("radius");
        ASSERT_NE(ring, nullptr);
        engine::Size size = ring->getContentSize();
        // The picture is scaled to the full diameter across and, at an isometric value of 2, to
        // half of that in height: 240 by 120 for a radius of 120, and 180 by 90 for 90.
        EXPECT_FLOAT_EQ(size.width * ring->getScaleX(), 2 * c.radius);
        EXPECT_FLOAT_EQ(size.height * ring->getScaleY(), c.radius);
    }
    GameBoard::resetIsometricValue();
}

TEST_F(TowerPreviewTest, ItsEventsShowAndHideItsHalvesAndDestroyTakesItAway) {
    IntrusivePtr<TowerPreview> preview(TowerPreview::create("tower_gunman", 0));
    ASSERT_NE(preview, nullptr);
    layer->addChild(preview.get());
    engine::Node* ring = preview->getChildByName("radius");
    engine::Node* tower = preview->getChildByName("tower");
    ASSERT_TRUE(ring && tower);
    // The ring waits for its event and does not show on creation.
    EXPECT_FALSE(ring->isVisible());
    preview->showRadius();
    preview->showTower();
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(tower->isVisible());
    // Hiding one half must leave the other as it was.
    preview->hideTower();
    EXPECT_FALSE(tower->isVisible());
    EXPECT_TRUE(ring->isVisible());
    preview->hideRadius();
    EXPECT_FALSE(ring->isVisible());
    // The temporary macros were the preview's alone.
    EXPECT_FALSE(Macros::table().isExist("tower_name"));
    // The removal is given two frames, and the local reference keeps the preview readable
    // afterwards.
    preview->destroy();
    frames(2);
    EXPECT_EQ(preview->getParent(), nullptr);
}

}  // namespace
