#include <gtest/gtest.h>

#include <string>

#include "battle/board/GameBoard.h"
#include "battle/units/UnitType.h"
#include "battle_ui/hand/CardsStack.h"
#include "battle_ui/hand/UICard.h"
#include "battle_ui/places/TowerPlace.h"
#include "cards/CardsController.h"
#include "tests/support/BattleScreenFixture.h"

// The hand of the first level's default deck, played with touches: piles are dragged or tapped
// onto the map as a player would.
namespace {

class CardHandTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        open(0);
        seconds(6);  // the opening banner and the camera flight
        ASSERT_TRUE(interface()->isGameStarted());
        ScoreCounter::shared().setMoney(ScoreCounter::kGold, 1000, false);
        frames(2);
    }
    CardsStack* pile(const std::string& name) const { return interface()->getPile(name); }
    engine::Vec2 topCardOnScreen(const std::string& name) const {
        UICard* card = pile(name)->getCards().front().get();
        return card->getParent()->convertToWorldSpace(card->getPosition());
    }
    // Presses the pile's top card and pulls it to a point of the screen in small steps.
    void drag(const std::string& name, engine::Vec2 to) {
        engine::Vec2 from = topCardOnScreen(name);
        engine::InputDispatcher& input = engine::Director::instance().getInputDispatcher();
        input.touchesBegan({{7, from}});
        frame(kFrame);
        for (int step = 1; step <= 10; ++step) {
            input.touchesMoved({{7, from + (to - from) * (step / 10.f)}});
            frame(kFrame);
        }
        input.touchesEnded({{7, to}});
        frames(2);
    }
    int count(unsigned type) const {
        int n = 0;
        for (const auto& unit : board()->getUnits()) n += (unit->getType() & type) != 0;
        for (const auto& unit : board()->getPendingUnits()) n += (unit->getType() & type) != 0;
        return n;
    }
    TowerPlace* visiblePlace() const {
        engine::Size visible = engine::Director::instance().getVisibleSize();
        for (const auto& place : layer()->getTowerPlaceNodes()) {
            engine::Vec2 at = screenOf(place->getPosition());
            if (at.x > 80 && at.x < visible.width - 80 && at.y > 200 && at.y < visible.height - 80)
                return place.get();
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(CardHandTest, TheDefaultDeckLaysOutAPilePerCard) {
    for (const char* name : {"tower_gunman", "tower_magic", "hero_ironhand", "ability_fire_rain"})
        ASSERT_NE(pile(name), nullptr) << name;
    // Abilities wait for the first wave; the rest may be played.
    EXPECT_FALSE(pile("ability_fire_rain")->isEnabled());
    EXPECT_TRUE(pile("tower_gunman")->getCards().front()->isEnabled());
}

TEST_F(CardHandTest, ATowerDroppedOnAPlaceIsBuiltAndOneDroppedOnBareGroundSlidesBack) {
    TowerPlace* place = visiblePlace();
    ASSERT_NE(place, nullptr);
    int towers = count(UnitType::tower);
    int gold = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    drag("tower_gunman", screenOf(place->getPosition()));
    EXPECT_EQ(count(UnitType::tower), towers + 1);
    EXPECT_LT(ScoreCounter::shared().getMoney(ScoreCounter::kGold), gold) << "the board charged the tower";

    // The magic tower onto a corner of the screen far from every place: nothing is built, the
    // card goes back onto its pile.
    drag("tower_magic", {300, 560});
    EXPECT_EQ(count(UnitType::tower), towers + 1);
    seconds(1);
    EXPECT_LT(pile("tower_magic")->getCards().front()->getPosition().length(), 1.f);
}

TEST_F(CardHandTest, TappingACardThenTheMapPlaysIt) {
    TowerPlace* place = visiblePlace();
    ASSERT_NE(place, nullptr);
    int towers = count(UnitType::tower);
    tap(topCardOnScreen("tower_gunman"));
    EXPECT_NE(interface()->getPendingCard(), nullptr);
    tap(screenOf(place->getPosition()));
    EXPECT_EQ(interface()->getPendingCard(), nullptr);
    EXPECT_EQ(count(UnitType::tower), towers + 1);
}

TEST_F(CardHandTest, ASoldTowersCardComesBackToItsPile) {
    TowerPlace* place = visiblePlace();
    ASSERT_NE(place, nullptr);
    drag("tower_gunman", screenOf(place->getPosition()));
    Unit* tower = nullptr;
    for (const auto& unit : board()->getUnits())
        if (unit->getType() & UnitType::tower) tower = unit.get();
    for (const auto& unit : board()->getPendingUnits())
        if (unit->getType() & UnitType::tower) tower = unit.get();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(pile("tower_gunman")->getCount(), 0);
    board()->removeTower(tower, true);
    frames(2);
    EXPECT_EQ(pile("tower_gunman")->getCount(), 1);
}
