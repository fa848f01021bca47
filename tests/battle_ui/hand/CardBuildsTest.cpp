/*
 * Builds widgets and a unit from small descriptions written by the set-up, which come before the
 * catalogue is filled. Widgets are asked for by level through the card, and the tests read back
 * their name, card, level, filled text and counter. Cards that cannot give a widget or a unit must
 * answer with a null pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleTypes.h"
#include "battle/units/Unit.h"
#include "battle_ui/hand/UICard.h"
#include "cards/Card.h"
#include "engine/scene/Label.h"
#include "support/CardWidgetsFixture.h"

namespace {

const char* const kCards = R"(
    <tower name="tower_a" rarity="2" early="yes"/>
    <hangar name="part_a" early="yes"/>)";

// What a card builds: its widget from its type's description, and its unit.
class CardBuildsTest : public CardWidgetsTest {
protected:
    void SetUp() override {
        CardWidgetsTest::SetUp();
        registerBattleTypes();
        write("ini/cards/card_tower.xml", R"(<node type="uicard" size="10x10"><children>
            <node type="label" name="info" font="fonts/DejaVuSans-Bold.ttf" fontsize="11"
                  text="##card_type##_##card_name##_##card_level##_##card_rarity##"/></children></node>)");
        // A description whose root is no card widget.
        write("ini/cards/card_hangar.xml", R"(<node type="node"/>)");
        write("ini/units/tower_a.xml", R"(<units><unit type="unit" unittype="tower"/></units>)");
        catalogue(kCards);
        // Leaves the card at level 3, the level a widget falls back to below.
        cards().getCard("tower_a")->collect(3, 1);
    }
};

TEST_F(CardBuildsTest, AWidgetIsItsTypesDescriptionFilledWithTheCardAndNamedAfterIt) {
    Card& card = *cards().getCard("tower_a");
    struct Case {
        // A positive level is shown as asked; 0 and -1 give the card's own level, 3.
        int asked, shown;
    } cases[] = {{2, 2}, {0, 3}, {-1, 3}};
    for (const Case& c : cases) {
        IntrusivePtr<UICard> widget = card.createUICard(c.asked);
        ASSERT_TRUE(widget) << c.asked;
        EXPECT_EQ(widget->getName(), "tower_a");
        EXPECT_EQ(widget->getCard(), &card);
        EXPECT_EQ(widget->getCardLevel(), c.shown);
        auto* info = dynamic_cast<engine::Label*>(widget->getChildByName("info"));
        ASSERT_TRUE(info);
        // Type, name, level and rarity in turn, so level 3 reads "tower_tower_a_3_2".
        EXPECT_EQ(info->getString(), "tower_tower_a_" + std::to_string(c.shown) + "_2") << c.asked;
        EXPECT_FALSE(widget->getCardsCounter());
    }
    IntrusivePtr<UICard> counted = card.createUICardWithCounter(1);
    ASSERT_TRUE(counted);
    // Only the counter variant has one, and it hangs on the widget itself, so it moves and goes
    // with it.
    ASSERT_TRUE(counted->getCardsCounter());
    EXPECT_EQ(counted->getCardsCounter()->getParent(), counted.get());
}

TEST_F(CardBuildsTest, ADescriptionThatIsNoCardWidgetBuildsNone) {
    EXPECT_FALSE(cards().getCard("part_a")->createUICard(1));
}

TEST_F(CardBuildsTest, TowersHeroesAndAbilitiesHaveAUnitOtherTypesNone) {
    IntrusivePtr<Unit> unit = cards().getCard("tower_a")->getUnit();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getName(), "tower_a");
    // A hangar is a type without a unit.
    EXPECT_FALSE(cards().getCard("part_a")->getUnit());
}

}  // namespace
