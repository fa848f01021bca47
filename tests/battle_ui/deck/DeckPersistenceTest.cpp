/*
 * Checks that a deck chosen by dragging and a card copy added in code are still there after a
 * simulated restart. The fixture opens on a fresh profile with the catalogue reloaded over it. The
 * single test runs all its steps on that one profile, so each restart builds on what the earlier
 * steps saved.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/services/UserData.h"
#include "battle_ui/deck/DeckController.h"
#include "battle_ui/deck/DeckSelector.h"
#include "battle_ui/hand/UICard.h"
#include "cards/CardsController.h"
#include "support/CardWidgetsFixture.h"

namespace {

using engine::Vec2;

// The sample pack's cards on a fresh profile; restart() is the next start of the game.
class DeckPersistenceTest : public CardWidgetsTest {
protected:
    void SetUp() override {
        CardWidgetsTest::SetUp();
        cards().reload();
    }
    static void restart() {
        // Saved data goes first: reload() then builds the decks and the collection from what was
        // stored, not from what memory still held.
        UserData::shared().load();
        cards().reload();
    }
    static std::set<std::string> deckNames() {
        std::set<std::string> names;
        for (const auto& [name, card] : cards().getDeck(31)) names.insert(name);
        return names;
    }
    static std::map<int, int> copies(const char* name) { return cards().getCard(name)->collected; }
};

}  // namespace

TEST_F(DeckPersistenceTest, TheDeckChosenInTheSelectorAndANewCopyOutliveARestart) {
    const std::set<std::string> defaults{"tower_gunman", "tower_magic", "hero_ironhand", "ability_fire_rain",
                                         "robot_gun_rocket"};
    EXPECT_EQ(deckNames(), defaults) << "a fresh profile starts with the default deck";
    EXPECT_EQ(cards().getCollection(31).size(), 8u) << "and with every early card";
    EXPECT_EQ(copies("tower_mermaid"), (std::map<int, int>{{1, 2}})) << "the first save grants a second copy";

    IntrusivePtr<DeckSelector> selector = DeckSelector::create(nullptr);
    scene_->pushLayer(selector.get(), true);
    frames(20);
    DeckController* deck = selector->getDeckController();
    UICard* frost = nullptr;
    for (const auto& card : deck->getCollection(Card::tower))
        if (card->getName() == "tower_frost") frost = card.get();
    ASSERT_NE(frost, nullptr);
    Vec2 from = deck->convertToWorldSpace(frost->getPosition());
    // Five steps from the first slot land on the sixth position.
    Vec2 to = deck->convertToWorldSpace(deck->getDeckFirstPos() + Vec2(deck->getDeckDeltaX() * 5, 0));
    // The path is two moves of half the way each, which together reach the target.
    drag(from, {(to - from) * 0.5f, (to - from) * 0.5f});
    frames(40);
    // Five widgets, though deckNames() finds six cards after the restart: the mask 31 also covers
    // robot_gun_rocket, which the selector does not show.
    EXPECT_EQ(deck->getDeck().size(), 5u);
    cards().addToCollection("tower_frost", 1);

    restart();
    std::set<std::string> withFrost = defaults;
    withFrost.insert("tower_frost");
    EXPECT_EQ(deckNames(), withFrost);
    EXPECT_EQ(copies("tower_frost"), (std::map<int, int>{{1, 2}}));
    EXPECT_EQ(copies("tower_mermaid"), (std::map<int, int>{{1, 2}})) << "granted once";

    cards().setDeck({}, 31);
    restart();
    EXPECT_TRUE(deckNames().empty()) << "the default decks are applied once";
    // Emptying the deck takes no copies away: the card stays in the collection.
    EXPECT_EQ(copies("tower_gunman"), (std::map<int, int>{{1, 1}}));
}
