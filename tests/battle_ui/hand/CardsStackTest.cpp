/*
 * Drives piles of cards through touches, frames and direct changes of their count, and checks
 * which cards can be played, what the pile shows and where its cards go. The fixture fills a small
 * catalogue, and its observers write taps and drags into heard_. A pile is put into the running
 * scene and given a frame before a test uses it, and a frame usually follows a change of count
 * before the cards are read. The last tests compare draw calls and global z to cover layered
 * piles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle_ui/hand/CardsStack.h"
#include "battle_ui/hand/UICard.h"
#include "cards/CardsController.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "framework/core/xmlLoader.h"
#include "support/CardWidgetsFixture.h"

namespace {

using engine::Vec2;

// tower_a fills a pile with two cards at 100 gold each, tower_free with a single free one, and
// ability_a makes an endless pile. Cooldowns are in seconds.
const char* const kCards = R"(
    <tower name="tower_a" early="yes" paramcollection="cost:100,cooldown:2">
      <cardlevels><level use_count="2"/></cardlevels>
    </tower>
    <tower name="tower_free" early="yes" paramcollection="cost:0,cooldown:1"/>
    <ability name="ability_a" early="yes" paramcollection="cost:0,cooldown:2"/>)";

// Piles of the test's cards at (300, 200) of the running scene, and what the catalogue's card
// observers hear.
class CardsStackTest : public CardWidgetsTest {
protected:
    void SetUp() override {
        CardWidgetsTest::SetUp();
        catalogue(kCards);
        // The observers capture this, so the tear-down has to remove them under the same key; one
        // left behind would call into a fixture that is gone.
        cards().observerOnTap.add(kKey, [this](UICard*) { heard_.push_back("tap"); });
        cards().observerDragBegan.add(kKey, [this](UICard*, const Vec2&) { heard_.push_back("began"); });
        cards().observerDragEnded.add(kKey, [this](UICard*, const Vec2&) { heard_.push_back("ended"); });
    }
    void TearDown() override {
        cards().observerOnTap.remove(kKey);
        cards().observerDragBegan.remove(kKey);
        cards().observerDragEnded.remove(kKey);
        CardWidgetsTest::TearDown();
    }
    // The scene holds the pile, so the returned pointer is good only while the pile stays a child
    // of main_.
    CardsStack* pile(const char* name) {
        CardsStack* stack = CardsStack::create(cards().getCard(name));
        stack->setPosition(300, 200);
        main_->addChild(stack);
        frame(kFrame);
        return stack;
    }
    static bool visible(CardsStack* stack, const char* path) {
        // The path must name an existing child, since the result is used without a check.
        return stack->getChildByPath(path)->isVisible();
    }

    static constexpr int kKey = 1;
    std::vector<std::string> heard_;
};

}  // namespace

TEST_F(CardsStackTest, ACardMovedNoMoreThanTheRootOfTwoHundredIsATap) {
    setGold(0);
    CardsStack* stack = pile("tower_free");
    ASSERT_EQ(stack->getCards().size(), 1u);
    UICard* card = stack->getCards().front().get();
    struct Case {
        std::vector<Vec2> steps;
        std::vector<std::string> heard;
    };
    // Pressed off the card's centre: the threshold is the finger's way, not its distance to the card.
    const Case cases[] = {
        {{}, {"tap"}},
        {{{14, 0}}, {"tap"}},
        {{{10, 10}}, {"tap"}},
        {{{10, 11}}, {"began", "ended"}},
        {{{7, 0}, {7, 0}, {0, 3}}, {"began", "ended"}},
    };
    for (const Case& c : cases) {
        heard_.clear();
        // The press lies (30, 40) from the centre, 50 away; measured from there, even a still
        // finger would count as a drag.
        input().touchesBegan({{1, {330, 240}}});
        Vec2 at(330, 240);
        for (Vec2 step : c.steps) input().touchesMoved({{1, at += step}});
        input().touchesEnded({{1, at}});
        EXPECT_EQ(heard_, c.heard) << c.steps.size();
        // Lets the slide home finish, so the next row presses a card at rest.
        frames(45);
        EXPECT_EQ(card->getPosition(), Vec2(0, 0)) << "a drop that nobody takes slides back";
    }
}

TEST_F(CardsStackTest, AnAbilityPileKeepsThreeCardsAndIsShutWhileCoolingDown) {
    setGold(0);
    CardsStack* stack = pile("ability_a");
    EXPECT_TRUE(stack->isEndless());
    // Four uses of three cards: a pile that did run out would be caught.
    for (int use = 0; use < 4; ++use) {
        // The argument true starts a cooldown; with false the pile stays open.
        stack->decCardsCount(true);
        frame(kFrame);
        EXPECT_TRUE(stack->isInCooldown()) << use;
        ASSERT_EQ(stack->getCards().size(), 3u) << use;
        // The card is free, so only the cooldown can be what disables it.
        for (const auto& card : stack->getCards()) EXPECT_FALSE(card->isEnabled()) << use;
        // The cooldown of 2 s takes 120 frames, and five more leave a margin.
        frames(125);
        EXPECT_FALSE(stack->isInCooldown()) << use;
        for (const auto& card : stack->getCards()) EXPECT_TRUE(card->isEnabled()) << use;
    }
    EXPECT_EQ(stack->getCount(), 3);
    EXPECT_FALSE(visible(stack, "count")) << "an endless pile shows no count";
}

TEST_F(CardsStackTest, ATowerUsedTwicePerPileRunsOutAndHidesItsCost) {
    // Exactly the price of one card.
    setGold(100);
    CardsStack* stack = pile("tower_a");
    EXPECT_EQ(stack->getCount(), 2);
    EXPECT_EQ(stack->getCards().size(), 2u);
    EXPECT_TRUE(visible(stack, "count"));
    EXPECT_TRUE(visible(stack, "cost"));
    stack->decCardsCount(true);
    frame(kFrame);
    EXPECT_EQ(stack->getCount(), 1);
    EXPECT_EQ(stack->getCards().size(), 1u);
    // The last card needs no number, but its cost still matters to the player.
    EXPECT_FALSE(visible(stack, "count"));
    EXPECT_TRUE(visible(stack, "cost"));
    // Waits out the cooldown of the first use before the second.
    frames(125);
    stack->decCardsCount(true);
    frame(kFrame);
    EXPECT_EQ(stack->getCount(), 0);
    EXPECT_TRUE(stack->getCards().empty());
    EXPECT_FALSE(visible(stack, "cost"));
    EXPECT_FALSE(stack->isInCooldown()) << "an empty pile does not cool down";
}

TEST_F(CardsStackTest, CardsArePlayableWhenThePileIsOpenAndTheGoldCoversTheCost) {
    struct Case {
        const char* card;
        int gold;
        bool pileEnabled;
        bool playable;
    };
    // The cost of 100 is an inclusive limit: 99 is too little, 100 is enough. A shut pile wins
    // over gold, so neither a free card nor 500 gold opens it.
    const Case cases[] = {
        {"tower_free", 0, true, true}, {"tower_a", 0, true, false},     {"tower_a", 99, true, false},
        {"tower_a", 100, true, true},  {"tower_free", 0, false, false}, {"tower_a", 500, false, false},
    };
    for (const Case& c : cases) {
        setGold(c.gold);
        CardsStack* stack = pile(c.card);
        stack->setEnabled(c.pileEnabled);
        frame(kFrame);
        for (const auto& card : stack->getCards())
            EXPECT_EQ(card->isEnabled(), c.playable) << c.card << " with " << c.gold;
        // All piles are placed on the same spot, so each one leaves before the next is made.
        stack->removeFromParent();
    }
}

TEST_F(CardsStackTest, ADropThatCreatesNothingUsesNothingAndTheOtherCardsWaitForIt) {
    setGold(100);
    CardsStack* stack = pile("tower_a");
    UICard* top = stack->getCards().front().get();
    UICard* under = stack->getCards().back().get();
    input().touchesBegan({{1, {300, 200}}});
    // A way of 60 is well past the tap limit, so the top card is being dragged when the frame
    // runs.
    input().touchesMoved({{1, {300, 260}}});
    frame(kFrame);
    EXPECT_TRUE(top->isDragging());
    EXPECT_FALSE(under->isDragEnabled()) << "one card moves at a time";
    input().touchesMoved({{1, {300, 380}}});
    input().touchesEnded({{1, {300, 380}}});
    // Read before any frame runs, so the card still lies where it was dropped: 380 - 200 = 180
    // above the pile. The card under it is free again at the release, without waiting for the
    // slide.
    EXPECT_EQ(top->getPosition(), Vec2(0, 180));
    EXPECT_TRUE(under->isDragEnabled());
    frames(45);
    EXPECT_EQ(top->getPosition(), Vec2(0, 0));
    EXPECT_EQ(stack->getCount(), 2);
    EXPECT_EQ(stack->getCards().size(), 2u);
    EXPECT_EQ(stack->getCards().front().get(), top);
}

TEST_F(CardsStackTest, AnEmptyPileStaysAtNoneAndAReturnedCardShowsAgain) {
    setGold(0);
    CardsStack* stack = pile("tower_free");
    stack->decCardsCount(true);
    frame(kFrame);
    ASSERT_TRUE(stack->getCards().empty());
    // A late answer for a pile that ran out already.
    stack->decCardsCount(false);
    // Both calls must leave the count at 0. If they took it to -2, the card returned next would
    // only bring it to -1 and nothing would show.
    stack->decCardsCount(true);
    EXPECT_EQ(stack->getCount(), 0);
    stack->incCardsCount();
    frame(kFrame);
    EXPECT_EQ(stack->getCount(), 1);
    ASSERT_EQ(stack->getCards().size(), 1u);
    // The use that emptied the pile started no cooldown, so the returned card can be played at
    // once.
    EXPECT_TRUE(stack->getCards().front()->isEnabled());
    EXPECT_TRUE(stack->getCards().front()->isRunning());
}

TEST_F(CardsStackTest, AnEndlessPileOfADescriptionGivesItsPlayedCardBackWithoutCooldown) {
    write("ini/test/skill_pile.xml",
          R"(<node type="cardstack" name="skill" cardcount="3" cardsshow="3" endlessstack="yes">
      <cards><card template="ini/cards/card_tower.xml"/><card template="ini/cards/card_tower.xml"/>
             <card template="ini/cards/card_tower.xml"/></cards>
    </node>)");
    // Held by a smart pointer because this pile comes from the loader and not from pile().
    IntrusivePtr<CardsStack> stack = xmlLoader::load_node<CardsStack>("ini/test/skill_pile.xml");
    ASSERT_TRUE(stack);
    stack->setCard(cards().getCard("tower_free"));
    main_->addChild(stack.get());
    frame(kFrame);
    ASSERT_EQ(stack->getCards().size(), 3u);
    // The addresses are kept to tell the widgets apart: the used card must come back as the same
    // object and not as a new one.
    std::vector<UICard*> before;
    for (const auto& card : stack->getCards()) before.push_back(card.get());
    stack->decCardsCount(false);
    frame(kFrame);
    EXPECT_EQ(stack->getCount(), 3);
    EXPECT_FALSE(stack->isInCooldown());
    std::vector<UICard*> after;
    for (const auto& card : stack->getCards()) after.push_back(card.get());
    // The pile turns by one, with the used top card going to the back.
    EXPECT_EQ(after, (std::vector<UICard*>{before[1], before[2], before[0]}));
    EXPECT_TRUE(before[0]->isRunning());
}

// Layered, a pile draws exactly as it does flat, also after its top card went under; piles in one
// sort scope then draw their pictures in as many calls as one pile.
TEST_F(CardsStackTest, ALayeredPileKeepsItsDrawingOrderAndPilesInOneScopeShareDrawCalls) {
    engine::Renderer renderer;
    // The cast relies on a default renderer having the null backend, which records draw calls
    // instead of drawing them.
    auto& backend = static_cast<engine::NullBackend&>(renderer.backend());
    // Each draw call's texture and size, in order.
    auto drawn = [&](engine::Node* node) {
        renderer.beginFrame({1366, 768}, {0, 0, 1366, 768}, {1366, 768});
        node->visit(renderer, engine::AffineTransform::identity(), true);
        renderer.endFrame();
        // Copied out so that the calls of two renderings can be compared.
        std::vector<std::pair<std::uint32_t, std::size_t>> calls;
        for (const engine::NullBackend::DrawCall& call : backend.drawCalls())
            calls.emplace_back(call.texture, call.vertexCount);
        return calls;
    };
    CardsStack* stack = pile("ability_a");
    ASSERT_EQ(stack->getCards().size(), 3u);
    stack->setLayered(true);
    for (bool cycled : {false, true}) {
        if (cycled) {
            // With false the top card goes under without shutting the pile.
            stack->decCardsCount(false);
            frame(kFrame);
        }
        auto layered = drawn(stack);
        // The flat drawing is the reference; layering is switched back on afterwards for the next
        // pass.
        stack->setLayered(false);
        EXPECT_EQ(layered, drawn(stack)) << (cycled ? "after the top card went under" : "as built");
        stack->setLayered(true);
    }
    // The texture of the first draw call stands for the pictures in the counts below.
    const std::uint32_t pictures = drawn(stack).front().first;
    auto picturesCalls = [pictures](const std::vector<std::pair<std::uint32_t, std::size_t>>& calls) {
        return std::count_if(calls.begin(), calls.end(),
                             [pictures](auto& call) { return call.first == pictures; });
    };
    const auto onePile = picturesCalls(drawn(stack));

    auto hand = make_intrusive<engine::Node>();
    // One sort scope lets the three piles be sorted together by global z, so equal layers of
    // different piles can merge. If one pile takes two picture calls, all three must take two and
    // not six.
    hand->setSortScope(true);
    for (int i = 0; i < 3; ++i) {
        CardsStack* other = CardsStack::create(cards().getCard("ability_a"));
        other->setPosition(float(110 * i), 0);
        hand->addChild(other);
        other->setLayered(true);
    }
    EXPECT_EQ(picturesCalls(drawn(hand.get())), onePile);
}

namespace {

// The global z of every node of a subtree, lowest and highest.
std::pair<float, float> layersOf(engine::Node* node) {
    // The range starts from the node's own z and widens with each child's range: a node at 2 with
    // children at 1 and 5 gives 1 to 5.
    std::pair<float, float> range{node->getGlobalZOrder(), node->getGlobalZOrder()};
    for (const auto& child : node->getChildren()) {
        if (!child) continue;
        auto [low, high] = layersOf(child.get());
        range = {std::min(range.first, low), std::max(range.second, high)};
    }
    return range;
}

}  // namespace

// A card dragged out of a layered pile draws over every other pile of the hand, and goes back
// into its pile's layers once it has slid home.
TEST_F(CardsStackTest, ADraggedCardOfALayeredPileDrawsOverTheOtherPiles) {
    CardsStack* dragged = pile("tower_free");
    CardsStack* neighbour = pile("ability_a");
    // Both piles start on the same spot; moving this one leaves the touch at (300, 200) to the
    // other.
    neighbour->setPosition(410, 200);
    dragged->setLayered(true);
    neighbour->setLayered(true);
    UICard* card = dragged->getCards().front().get();
    const auto before = layersOf(card);
    input().touchesBegan({{1, {300, 200}}});
    frame(kFrame);
    input().touchesMoved({{1, {360, 200}}});
    frame(kFrame);
    // The lowest node of the card must lie above the highest of the neighbour, otherwise parts of
    // the two would interleave.
    EXPECT_GT(layersOf(card).first, layersOf(neighbour).second) << "while dragged";
    input().touchesEnded({{1, {360, 200}}});
    // The slide's length in frames is cut to a whole number, and the five extra frames cover what
    // is lost.
    frames(int(CardsStack::kSlideBackSeconds / kFrame) + 5);
    EXPECT_EQ(layersOf(card), before) << "back in its pile";
}
