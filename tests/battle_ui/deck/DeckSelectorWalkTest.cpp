#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle_ui/deck/DeckController.h"
#include "battle_ui/deck/DeckSelector.h"
#include "battle_ui/hand/UICard.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "engine/resources/FileUtils.h"
#include "tests/support/BattleScreenFixture.h"

namespace {

using engine::Vec2;

// The sample pack's deck selector over the first level's battle, played with touches at a fixed
// step as a player would before the battle starts.
class DeckSelectorWalkTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        // The pack's catalogue over this test's fresh saved data.
        CardsController::shared().reload();
    }
    void TearDown() override {
        engine::Director::instance().getInputDispatcher().clearTouches();
        below_ = nullptr;
        // The pack's catalogue again, for the tests that follow in this process.
        usePack();
        CardsController::shared().reload();
        BattleScreenTest::TearDown();
    }
    // The level with its selector open; over a plain screen when asked, as the launch puts it.
    DeckSelector* openSelector(bool overAScreen = false) {
        if (overAScreen) {
            below_ = engine::Scene::create();
            engine::Director::instance().runWithScene(below_.get());
            frame(0);
            scene = GameScene::create(0, GameMode::normal);
            engine::Director::instance().pushScene(scene.get());
            frame(0);
        } else {
            open(0, GameMode::normal, false);
        }
        for (int i = 0; i < 600 && !scene->getDeckSelector(); ++i) frame(kFrame);
        frames(30);  // its opening animation
        return scene->getDeckSelector();
    }
    DeckController* deck() const { return scene->getDeckSelector()->getDeckController(); }
    // The selector's widget of a card: in the deck or in its collection row.
    UICard* widget(const std::string& name) const {
        for (const auto& card : deck()->getDeck())
            if (card->getName() == name) return card.get();
        for (int type : {Card::tower, Card::hero, Card::ability})
            for (const auto& card : deck()->getCollection(type))
                if (card->getName() == name) return card.get();
        return nullptr;
    }
    bool inDeck(const std::string& name) const {
        for (const auto& card : deck()->getDeck())
            if (card->getName() == name) return true;
        return false;
    }
    static std::set<std::string> savedDeck() {
        std::set<std::string> names;
        for (const auto& [name, card] :
             CardsController::shared().getDeck(Card::tower | Card::hero | Card::ability))
            names.insert(name);
        return names;
    }
    static Vec2 onScreen(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // A point of the controller's space on the screen.
    Vec2 screenOfDeckPoint(Vec2 at) const { return deck()->convertToWorldSpace(at); }
    Vec2 deckMiddle() const {
        const engine::Rect& rect = deck()->getDeckRect();
        return screenOfDeckPoint({rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2});
    }
    // Presses a card and pulls it to a point of the screen in small steps, then lets the rows settle.
    static void drag(Vec2 from, Vec2 to) {
        engine::InputDispatcher& input = engine::Director::instance().getInputDispatcher();
        input.touchesBegan({{3, from}});
        frame(kFrame);
        for (int step = 1; step <= 10; ++step) {
            input.touchesMoved({{3, from + (to - from) * (step / 10.f)}});
            frame(kFrame);
        }
        input.touchesEnded({{3, to}});
        seconds(1);
    }
    void dragCard(const std::string& name, Vec2 to) {
        UICard* card = widget(name);
        ASSERT_NE(card, nullptr) << name;
        drag(onScreen(card), to);
    }
    // The top layer of the battle scene; null when none.
    engine::Layer* topLayer() const {
        const auto& stack = scene->getStack();
        for (auto group = stack.rbegin(); group != stack.rend(); ++group)
            for (auto layer = group->rbegin(); layer != group->rend(); ++layer)
                if ((*layer)->getParent()) return layer->get();
        return nullptr;
    }
    std::string topLayerName() const { return topLayer() ? topLayer()->getName() : ""; }
    // Closes the top layer as its way out would.
    void closeTopLayer() {
        if (engine::Layer* layer = topLayer()) layer->removeFromParent();
        frames(30);
    }
    void tapButton(const std::string& name) {
        engine::Node* button = scene->getDeckSelector()->getChildByPath("panel/menu/" + name);
        ASSERT_NE(button, nullptr) << name;
        tap(onScreen(button));
    }

    IntrusivePtr<engine::Scene> below_;
};

}  // namespace

TEST_F(DeckSelectorWalkTest, CardsGoInAndOutAndAFullDeckSwaps) {
    ASSERT_NE(openSelector(), nullptr);
    // The default deck; the first level's stars open five slots.
    ASSERT_EQ(savedDeck(),
              (std::set<std::string>{"tower_gunman", "tower_magic", "hero_ironhand", "ability_fire_rain"}));
    ASSERT_EQ(deck()->getMaxDeckSlots(), 5);

    dragCard("tower_frost", deckMiddle());
    EXPECT_TRUE(inDeck("tower_frost"));
    EXPECT_TRUE(savedDeck().count("tower_frost"));

    // Out to the collection rows below the deck.
    dragCard("tower_magic", screenOfDeckPoint({-280, -60}));
    EXPECT_FALSE(inDeck("tower_magic"));
    EXPECT_FALSE(savedDeck().count("tower_magic"));
    dragCard("tower_magic", deckMiddle());
    ASSERT_TRUE(inDeck("tower_magic"));
    ASSERT_EQ(deck()->getDeck().size(), 5u);

    // The deck is full: a drop on an empty slot changes nothing, a drop on a deck card swaps.
    dragCard("ability_skeleton_squad", screenOfDeckPoint(deck()->getDeckLastPos()));
    EXPECT_FALSE(inDeck("ability_skeleton_squad"));
    EXPECT_EQ(deck()->getDeck().size(), 5u);
    dragCard("tower_mermaid", onScreen(widget("tower_gunman")));
    EXPECT_TRUE(inDeck("tower_mermaid"));
    EXPECT_FALSE(inDeck("tower_gunman"));
    EXPECT_EQ(savedDeck(), (std::set<std::string>{"tower_mermaid", "tower_magic", "tower_frost",
                                                  "hero_ironhand", "ability_fire_rain"}));
}

TEST_F(DeckSelectorWalkTest, ASeventhTowerShowsTheLimitPopUpAndATowerOfTheDeckDoesNot) {
    // The pack's catalogue with three towers more and no slots table, so ten slots are open.
    std::string pack = engine::FileUtils::shared().readText("ini/cards/cards.xml");
    ASSERT_NE(pack.find("</cards>"), std::string::npos);
    std::string more;
    for (const char* name : {"tower_extra1", "tower_extra2", "tower_extra3"})
        more += std::string("<tower name=\"") + name +
                "\" rarity=\"0\" target=\"tower_place\" paramcollection=\"cost:100\"/>";
    pack.insert(pack.find("</cards>"), more);
    pack.erase(pack.find("<slots>"), pack.find("</slots>") + 8 - pack.find("<slots>"));
    preferTestFiles();
    write("ini/cards/cards.xml", pack);
    engine::FileUtils::shared().purgeCache();
    CardsController& cards = CardsController::shared();
    cards.reload();
    for (const char* name : {"tower_extra1", "tower_extra2", "tower_extra3"}) cards.addToCollection(name, 1);
    cards.setDeck(
        {"tower_gunman", "tower_magic", "tower_frost", "tower_mermaid", "tower_extra1", "tower_extra2"},
        Card::tower | Card::hero | Card::ability);

    ASSERT_NE(openSelector(), nullptr);
    ASSERT_EQ(deck()->getDeck().size(), 6u);
    dragCard("tower_extra3", deckMiddle());
    EXPECT_EQ(topLayerName(), "max_tower");
    EXPECT_FALSE(inDeck("tower_extra3"));
    EXPECT_FALSE(savedDeck().count("tower_extra3"));
    closeTopLayer();

    // A tower already in the deck moves within it without a word.
    ASSERT_EQ(topLayerName(), "deck_selector");
    dragCard("tower_extra1", deckMiddle());
    EXPECT_EQ(topLayerName(), "deck_selector");
    EXPECT_TRUE(inDeck("tower_extra1"));
}

TEST_F(DeckSelectorWalkTest, StartNeedsACardAndBuildsTheHand) {
    ASSERT_NE(openSelector(), nullptr);
    // Every card out of the deck: "start" shows the empty-deck dialog and the selector stays.
    for (const char* name : {"tower_gunman", "tower_magic", "hero_ironhand", "ability_fire_rain"})
        dragCard(name, screenOfDeckPoint({-280, -60}));
    ASSERT_TRUE(savedDeck().empty());
    tapButton("start");
    frames(30);
    EXPECT_EQ(topLayerName(), "emptydeck");
    ASSERT_NE(scene->getDeckSelector(), nullptr);
    EXPECT_EQ(interface()->getPile("tower_gunman"), nullptr);
    closeTopLayer();

    dragCard("tower_gunman", deckMiddle());
    dragCard("hero_ironhand", deckMiddle());
    tapButton("start");
    frames(60);
    EXPECT_EQ(scene->getDeckSelector(), nullptr);
    EXPECT_NE(interface()->getPile("tower_gunman"), nullptr);
    EXPECT_NE(interface()->getPile("hero_ironhand"), nullptr);
    EXPECT_EQ(interface()->getPile("tower_magic"), nullptr);
    EXPECT_EQ(engine::Director::instance().getRunningScene(), scene.get());
}

TEST_F(DeckSelectorWalkTest, CancelLeavesTheLevel) {
    ASSERT_NE(openSelector(true), nullptr);
    ASSERT_EQ(engine::Director::instance().getSceneCount(), 2u);
    tapButton("cancel");
    frames(60);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
    EXPECT_EQ(engine::Director::instance().getRunningScene(), below_.get());
}
