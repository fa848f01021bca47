#include <gtest/gtest.h>

#include "cards/CardsController.h"
#include "support/BattleFixture.h"

namespace {

using CardsControllerTest = BattleDataTest;

TEST_F(CardsControllerTest, CardsCarryTheirTypeTargetAndParameters) {
    write("ini/cards/cards.xml", R"(<cardslist><cards>
      <tower name="tower_gunman" paramcollection="cost:100,sellrate:0.6" rarity="1"/>
      <ability name="ability_fire_rain" availabled="no"><paramcollection><cost value="50"/></paramcollection></ability>
      <hero name="hero_knight" target="no"/>
      <tower paramcollection="cost:1"/>
    </cards></cardslist>)");
    CardsController& cards = CardsController::shared();
    cards.reload();
    const Card* gunman = cards.getCard("tower_gunman");
    ASSERT_NE(gunman, nullptr);
    EXPECT_EQ(gunman->type, Card::tower);
    EXPECT_EQ(gunman->target, Card::tower_place);
    EXPECT_EQ(gunman->getIntParameter("cost"), 100);
    EXPECT_FLOAT_EQ(gunman->getFloatParameter("sellrate"), 0.6f);
    EXPECT_EQ(gunman->getIntParameter("cooldown"), 0);
    const Card* rain = cards.getCard("ability_fire_rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->getIntParameter("cost"), 50);
    EXPECT_EQ(rain->target, Card::road);
    EXPECT_FALSE(rain->available);
    EXPECT_EQ(cards.getCard("hero_knight")->target, Card::no);
    EXPECT_EQ(cards.getCards(Card::tower | Card::hero).size(), 2u);
    EXPECT_EQ(cards.getCard("missing"), nullptr);
    write("ini/cards/cards.xml", "<broken");
    engine::FileUtils::shared().purgeCache();
    cards.reload();
    EXPECT_TRUE(cards.getCards(31).empty());
}

}  // namespace
