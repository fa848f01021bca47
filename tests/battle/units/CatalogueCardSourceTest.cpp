/*
 * Checks that a unit takes its parameters from the card catalogue once a CatalogueCardSource is
 * installed. SetUp writes a small catalogue and a unit file, reloads the shared CardsController
 * and installs the source; TearDown removes it. The tests then build units through the board: one
 * kind with a card, whose level sets how many upgrade steps can be bought, and one without a card.
 */
#include <gtest/gtest.h>

#include "battle/units/CatalogueCardSource.h"
#include "battle/units/Unit.h"
#include "cards/CardsController.h"
#include "cards/UnitUpgrader.h"
#include "engine/resources/FileUtils.h"
#include "support/BattleFixture.h"

namespace {

// A tower of the catalogue with a range track: its card level decides how far the menu can buy.
class CatalogueCardSourceTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The test's catalogue before the pack's.
        engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
        write("ini/cards/cards.xml", R"(<cardslist><cards><tower name="tower_c" early="yes">
            <cardlevels><level maxtargets="1"/><level maxtargets="2"/></cardlevels></tower></cards></cardslist>)");
        writeUnit("tower_c", R"(<units><unit type="unit" cardname="tower_c" radius="100"><upgrades>
            <track><step radius="100" cardlevel="1"/><step radius="120" cardlevel="1"/><step radius="140" cardlevel="2"/></track>
          </upgrades></unit></units>)");
        // The reload has to follow the search paths and the written files, since it is what brings
        // them into the shared catalogue.
        CardsController::shared().reload();
        UnitCardSource::install(&source_);
    }
    void TearDown() override {
        // The source is a member of the fixture, installed by address, so it is withdrawn before
        // the fixture is gone.
        UnitCardSource::install(nullptr);
        BattleTest::TearDown();
    }
    static Card& card() { return *CardsController::shared().getCard("tower_c"); }

    CatalogueCardSource source_;
};

TEST_F(CatalogueCardSourceTest, TheCardsLevelUnlocksTrackStepsThatTheTowerBuysOneByOne) {
    struct Case {
        int level;
        unsigned buyable;
        float radius;
        int maxTargets;
    } cases[] = {{1, 1, 120, 1}, {2, 2, 140, 2}};
    for (const Case& c : cases) {
        // Steps past the starting 100: level 1 opens only 120, level 2 also 140, and each upgrade
        // buys one step.
        card().collected = {{c.level, 1}};
        IntrusivePtr<Unit> tower = board->buildCreep("tower_c");
        ASSERT_TRUE(tower);
        EXPECT_FLOAT_EQ(tower->getRadius(), 100);
        EXPECT_EQ(tower->getMaxTargets(), c.maxTargets) << "the card level's own parameters";
        unsigned bought = 0;
        while (tower->isUpgradeAvailabled(0)) {
            tower->upgrade(0);
            ++bought;
        }
        EXPECT_EQ(bought, c.buyable) << c.level;
        EXPECT_FLOAT_EQ(tower->getRadius(), c.radius) << c.level;
    }
}

TEST_F(CatalogueCardSourceTest, AUnitWithoutACatalogueCardLoadsAsItsFileSays) {
    writeUnit("stray", R"(<units><unit type="unit" cardname="stray" radius="50"/></units>)");
    IntrusivePtr<Unit> unit = board->buildCreep("stray");
    ASSERT_TRUE(unit);
    EXPECT_FLOAT_EQ(unit->getRadius(), 50);
    EXPECT_FALSE(unit->isUpgradeAvailabled(0));
}

}  // namespace
