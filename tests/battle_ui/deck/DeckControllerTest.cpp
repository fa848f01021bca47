/*
 * Builds a deck editor from XML written for the case at hand, then drags cards or calls it
 * directly and checks positions, deck contents and pop-ups. The card catalogue and the deck live
 * in the shared cards() state, so a test sets them before it creates the editor that reads them.
 * Results are checked on both sides: the stored deck by name, and the editor's widgets by row and
 * position. The editor's two events are made to create named child nodes, and counting those tells
 * how often an event fired.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle_ui/deck/DeckController.h"
#include "battle_ui/hand/CardsCounter.h"
#include "battle_ui/hand/UICard.h"
#include "cards/CardsController.h"
#include "engine/scene/Label.h"
#include "framework/core/xmlLoader.h"
#include "support/CardWidgetsFixture.h"

namespace {

using engine::Vec2;

// Numbers the names from 0, so the prefix "t" with a count of 2 gives t0 and t1.
std::string cardsOf(const char* type, const char* prefix, int count) {
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<" + std::string(type) + " name=\"" + prefix + std::to_string(i) + "\" early=\"yes\"/>";
    return xml;
}

// A deck editor of the test's own at the scene's origin, so its space is the world's: the deck row
// at (100, 400) 550 wide, a row per type 200 wide at y 200, card x dist 50.
class DeckControllerTest : public CardWidgetsTest {
protected:
    // The caller's attributes come after the fixed ones and may repeat a key, such as deck_count
    // or card_x_dist; the tests rely on the later value taking effect.
    DeckController* editor(std::string_view attributes, std::string_view places) {
        write("ini/test/deck.xml",
              "<node type=\"deckcontroller\" name=\"deckcontroller\" deck_count=\"10\" "
              "max_deck_slots=\"10\" card_x_dist=\"50\" " +
                  std::string(attributes) + "><places>" + std::string(places) +
                  "</places><events><list name=\"card_added_intodeck\"><createnode><node "
                  "type=\"node\" name=\"added\"/></createnode></list><list "
                  "name=\"card_removed_fromdeck\"><createnode><node type=\"node\" "
                  "name=\"removed\"/></createnode></list></events></node>");
        // Every call rewrites the same path, so a cached copy would bring back the previous
        // editor's settings.
        engine::FileUtils::shared().purgeCache();
        controller_ = xmlLoader::load_node<DeckController>("ini/test/deck.xml");
        main_->addChild(controller_.get());
        frame(kFrame);
        return controller_.get();
    }
    // Returns the first widget of that name, or null if there is none. The pointer is not owned
    // and ends with the widget.
    UICard* widget(std::string_view name) const {
        for (const auto& child : controller_->getChildren())
            if (auto* card = dynamic_cast<UICard*>(child.get()); card && card->getName() == name) return card;
        return nullptr;
    }
    // Drags a card of the editor by the finger so that it lands at a point.
    void dragTo(std::string_view name, Vec2 to) {
        UICard* card = widget(name);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(card, nullptr) << name;
        Vec2 from = card->getPosition();
        Vec2 way = to - from;
        // Two half moves that add up to the whole way. The card's position can serve as the touch
        // point because the editor sits at the world's origin, but another card lying over that
        // point could take the press.
        drag(from, {way * 0.5f, way * 0.5f});
    }
    // Reads the stored deck, not the widgets. Being a set, it lets tests compare contents without
    // regard to slot order.
    static std::set<std::string> deckNames() {
        std::set<std::string> names;
        for (const auto& [name, card] : cards().getDeck(31)) names.insert(name);
        return names;
    }
    // Looks at direct children only. Each time an event fires it creates one more node of its
    // name, so the result is the number of firings.
    int childrenNamed(const char* name) const {
        return int(std::count_if(controller_->getChildren().begin(), controller_->getChildren().end(),
                                 [name](const auto& child) { return child->getName() == name; }));
    }

    // Rows whose cards do not overlap, for tests that press them: deck slots 100 apart from
    // (200, 525), rows at y 300 (towers), 170 (heroes) and 40 (abilities), cards 110 apart.
    DeckController* pressableEditor(std::string_view attributes = "") {
        return editor("card_x_dist=\"110\" " + std::string(attributes), kPressablePlaces);
    }

    // A rect is position, then size. The deck's 1100 divided by 10 slots plus 1 gives the step of
    // 100, so the first slot is at x 100 + 100 = 200, and the middle of its height is 450 + 75 =
    // 525.
    static constexpr std::string_view kPressablePlaces =
        R"(<place type="deck" rect="100x450,1100x150"/><place type="tower" rect="100x300,800x10"/>
           <place type="hero" rect="100x170,800x10"/><place type="ability" rect="100x40,800x10"/>)";
    static constexpr std::string_view kPlaces =
        R"(<place type="deck" rect="100x400,550x150"/><place type="tower" rect="100x200,200x10"/>
           <place type="hero" rect="400x200,200x10"/><place type="ability" rect="650x200,200x10"/>)";
    IntrusivePtr<DeckController> controller_;
};

}  // namespace

TEST_F(DeckControllerTest, ARowFitsItsCardsToItsWidthUpToTheCardDistance) {
    struct Case {
        int cards;
        float step;
    };
    // The step is the row width shared among the gaps, capped at the card distance of 50. Five
    // cards have four gaps, 200 / 4 = 50, exactly at the cap; eleven have ten gaps, 200 / 10 = 20.
    // A single card has no gap and stands at the row's start.
    for (Case c : {Case{1, 50}, Case{5, 50}, Case{11, 20}}) {
        catalogue(cardsOf("tower", "t", c.cards));
        DeckController* deck = editor("", kPlaces);
        const auto& row = deck->getCollection(Card::tower);
        ASSERT_EQ(int(row.size()), c.cards);
        std::vector<float> xs;
        for (const auto& card : row) xs.push_back(card->getPositionX());
        // Sorted because the check is about the spacing, not about which card stands where.
        std::sort(xs.begin(), xs.end());
        for (int i = 0; i < c.cards; ++i)
            EXPECT_FLOAT_EQ(xs[std::size_t(i)], 100 + c.step * float(i)) << c.cards;
        EXPECT_FLOAT_EQ(row.front()->getPositionY(), 200);
        // Takes this editor off the scene, so the next round's does not lie over it.
        deck->removeFromParent();
    }
}

TEST_F(DeckControllerTest, TheDeckRowIsCutIntoSlotsAndAnUpgradeRowStartsInItsMiddle) {
    catalogue(cardsOf("tower", "t", 1));
    struct Case {
        const char* attributes;
        int slots;
        float delta;
        float firstX;
    };
    // The slot width is 550 / (slots + 1), so 10 slots give 50 and a first x of 100 + 50 = 150.
    // Upgrade mode keeps that width but starts at the middle, 100 + 550 / 2 = 375. A deck_count of
    // -1 counts as 0 slots, so the width is the whole 550 and the first x 650.
    const Case cases[] = {
        {"", 10, 50, 150},
        {"mode=\"upgrade\"", 10, 50, 375},
        {"deck_count=\"-1\"", 0, 550, 650},
    };
    for (const Case& c : cases) {
        DeckController* deck = editor(c.attributes, kPlaces);
        EXPECT_EQ(deck->getDeckSlots(), c.slots) << c.attributes;
        EXPECT_FLOAT_EQ(deck->getDeckDeltaX(), c.delta) << c.attributes;
        EXPECT_EQ(deck->getDeckFirstPos(), Vec2(c.firstX, 475)) << c.attributes;
        EXPECT_FLOAT_EQ(deck->getDeckLastPos().x, 650 - c.delta) << c.attributes;
        // A type without a place in the layout gives an empty collection.
        EXPECT_TRUE(deck->getCollection(Card::other).empty());
        deck->removeFromParent();
    }
}

TEST_F(DeckControllerTest, ACardBeyondItsTypesLimitShowsItsPopUpAndStaysOut) {
    catalogue(cardsOf("tower", "t", 7) + cardsOf("ability", "a", 4) + cardsOf("hero", "h", 5));
    struct Case {
        std::vector<std::string> deck;
        const char* dragged;
        const char* popUp;
        bool inDeckAfter;
    };
    // The limits are six towers, three abilities and four heroes. The second case drags a card
    // that is already in the full deck, which must not count as a seventh tower; the third takes
    // the last free tower place.
    const Case cases[] = {
        {{"t0", "t1", "t2", "t3", "t4", "t5"}, "t6", "max_tower", false},
        {{"t0", "t1", "t2", "t3", "t4", "t5"}, "t5", "", true},
        {{"t0", "t1", "t2", "t3", "t4"}, "t6", "", true},
        {{"a0", "a1", "a2"}, "a3", "max_ability", false},
        {{"h0", "h1", "h2", "h3"}, "h4", "max_hero", false},
    };
    for (const Case& c : cases) {
        // A fresh scene for every case, so a layer left by the one before cannot be taken for this
        // one's pop-up.
        newScene();
        cards().setDeck(c.deck, 7);
        pressableEditor();
        // Inside the deck's area but to the right of the filled slots, which with six cards end at
        // x 700.
        dragTo(c.dragged, {1000, 525});
        frames(5);
        EXPECT_EQ(topLayerName(), c.popUp) << c.dragged;
        EXPECT_EQ(deckNames().count(c.dragged) != 0, c.inDeckAfter) << c.dragged;
        EXPECT_FALSE(widget(c.dragged)->isDragging()) << c.dragged << " is let go under the pop-up";
        // Under the pop-up the editor waits; once it closes, the card goes back to its row.
        if (auto* popUp = dynamic_cast<LayerExt*>(topLayer())) popUp->disappearance();
        frames(60);
        EXPECT_EQ(topLayerName(), "");
        // The first letter of the name tells the type and with it the row's height in the
        // pressable layout.
        float row = c.dragged[0] == 't' ? 300 : c.dragged[0] == 'h' ? 170 : 40;
        EXPECT_EQ(widget(c.dragged)->getPositionY(), c.inDeckAfter ? 525 : row) << c.dragged;
        // The editor's deck grows by one only if the card was not in it and has been let in: five
        // towers plus t6 make six, while dragging t5 leaves six.
        bool added = std::find(c.deck.begin(), c.deck.end(), c.dragged) == c.deck.end() && c.inDeckAfter;
        EXPECT_EQ(controller_->getDeck().size(), c.deck.size() + (added ? 1 : 0)) << c.dragged;
    }
}

TEST_F(DeckControllerTest, OnAFullDeckADropOnACardSwapsThemAndADropBesideThemChangesNothing) {
    catalogue(cardsOf("tower", "t", 6));
    cards().setDeck({"t0", "t1", "t2"}, 7);
    DeckController* deck = pressableEditor("max_deck_slots=\"3\"");
    ASSERT_EQ(deck->getDeck().size(), 3u);
    // The deck is full with cards at x 200, 300 and 400. This drop is within the deck's area but
    // touches none of them, so there is nothing to swap with.
    dragTo("t4", {800, 525});
    frames(40);
    EXPECT_EQ(deckNames(), (std::set<std::string>{"t0", "t1", "t2"})) << "nothing under the drop";
    EXPECT_EQ(deck->getCollection(Card::tower).size(), 3u);
    dragTo("t3", widget("t1")->getPosition());
    frames(40);
    EXPECT_EQ(deckNames(), (std::set<std::string>{"t0", "t2", "t3"}));
    // The swap fires the added event once, and the refused drop before it did not fire it.
    EXPECT_EQ(childrenNamed("added"), 1);
    EXPECT_EQ(widget("t1")->getPositionY(), 300) << "the swapped card went back to its row";
}

TEST_F(DeckControllerTest, ADeckCardDroppedInTheDeckStaysAndDroppedOutsideLeaves) {
    catalogue(cardsOf("tower", "t", 3));
    cards().setDeck({"t0", "t1"}, 7);
    DeckController* deck = pressableEditor();
    // Still within the deck's area, which spans y 450 to 600, so the card returns to its slot
    // height of 525.
    dragTo("t0", {800, 500});
    frames(40);
    EXPECT_EQ(deckNames(), (std::set<std::string>{"t0", "t1"}));
    EXPECT_EQ(childrenNamed("added"), 1) << "the deck hears of it again";
    EXPECT_EQ(widget("t0")->getPositionY(), 525);
    // Below the deck's area and on no row's line: leaving the deck does not require a drop on the
    // card's own row.
    dragTo("t0", {300, 100});
    frames(40);
    EXPECT_EQ(deckNames(), (std::set<std::string>{"t1"}));
    EXPECT_EQ(childrenNamed("removed"), 1);
    EXPECT_EQ(deck->getCollection(Card::tower).size(), 2u);
    EXPECT_EQ(widget("t0")->getPositionY(), 300);
}

TEST_F(DeckControllerTest, ScrollingStopsAtTheEndsOfTheRow) {
    struct Case {
        int cards;
        const char* attributes;
        float amount;
        float cursor;
        bool atStart;
        bool atEnd;
    };
    // The cursor starts at 100 and an amount of 1 is one row width, 200. Eleven cards at 50 take
    // 550, which is 350 more than the row shows, so the cursor stays between 100 - 350 = -250 and
    // 100. An amount of -1 gives -100, -5 would give -900 and stops at -250, and 3 stops at 100.
    // The row of two does not scroll.
    const Case cases[] = {
        {2, "", -0.5f, 100, true, false},
        {11, "scrollable=\"yes\"", -1, -100, false, false},
        {11, "scrollable=\"yes\"", -5, -250, false, true},
        {11, "scrollable=\"yes\"", 3, 100, true, false},
    };
    for (const Case& c : cases) {
        catalogue(cardsOf("tower", "t", c.cards));
        DeckController* deck = editor(c.attributes, kPlaces);
        // Start as the opposite of what the first case expects, so a call that leaves them unset
        // fails there.
        bool atStart = false, atEnd = true;
        deck->scrollCollection("tower", c.amount, atStart, atEnd);
        EXPECT_FLOAT_EQ(deck->getPlace(Card::tower)->cursorX, c.cursor) << c.cards << " " << c.amount;
        EXPECT_EQ(atStart, c.atStart) << c.cards << " " << c.amount;
        EXPECT_EQ(atEnd, c.atEnd) << c.cards << " " << c.amount;
        frames(40);
        deck->removeFromParent();
    }
}

TEST_F(DeckControllerTest, TheUpgradeModeGroupsPairsFirstAndPutsTheUpgradingCardInItsSlot) {
    catalogue(
        R"(<tower name="card_a" early="yes"/><tower name="card_b" early="yes"/><hero name="card_c" early="yes"/>)");
    // Maps a card level to the copies held. Two or more copies make a pair, which is enabled and
    // comes first; single copies follow disabled, and card_c's level 2 with no copies gets no
    // widget.
    cards().getCard("card_a")->collected = {{1, 3}};
    cards().getCard("card_b")->collected = {{1, 1}, {2, 1}};
    cards().getCard("card_c")->collected = {{1, 2}, {2, 0}};
    DeckController* deck = editor("mode=\"upgrade\"", R"(<place type="deck" rect="100x400,550x150"/>
        <place type="all" rect="100x200,600x10"/>)");
    // The "all" place shows the types in one row while the collections stay split by type, so the
    // two are joined and put in order of x to get the row as seen.
    std::vector<UICard*> row;
    for (const auto& card : deck->getCollection(Card::tower)) row.push_back(card.get());
    for (const auto& card : deck->getCollection(Card::hero)) row.push_back(card.get());
    std::sort(row.begin(), row.end(),
              [](UICard* a, UICard* b) { return a->getPositionX() < b->getPositionX(); });
    std::vector<std::string> order;
    for (UICard* card : row) {
        // Builds entries such as card_a@1+ : the name, the level, and plus for enabled or minus
        // for disabled.
        order.push_back(card->getName() + "@" + std::to_string(card->getCardLevel()) +
                        (card->isEnabled() ? "+" : "-"));
        auto* label =
            dynamic_cast<engine::Label*>(card->getCardsCounter()->getChildByPath("count/text_counter"));
        EXPECT_EQ(label->getString(), std::to_string(card->getCard()->collected.at(card->getCardLevel())));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"card_a@1+", "card_c@1+", "card_b@1-", "card_b@2-"}));
    EXPECT_FLOAT_EQ(row[1]->getPositionX() - row[0]->getPositionX(), 50 + 15);

    cards().setCardToUpgrade("card_c", 1, 60);
    // The editor shows the card chosen for upgrade only after its collection is compiled again.
    // The card then takes the deck row's middle slot at x 375.
    deck->compileCollection();
    ASSERT_EQ(deck->getDeck().size(), 1u);
    EXPECT_EQ(deck->getDeck().front()->getName(), "card_c");
    EXPECT_EQ(deck->getDeck().front()->getPosition(), Vec2(375, 475));
    // Completes the upgrade instead of leaving it pending in the shared cards() state.
    cards().applyCardUpgrade();
}
