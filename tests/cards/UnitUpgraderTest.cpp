/*
 * Checks how a card's upgrade data is put together from two sources: tracks from the XML files
 * under ini/units and card levels from ini/cards/cards.xml. The fixture writes both kinds of file,
 * empties the file cache and reloads the shared card list and upgrade table. The tests then look
 * cards up by name, expand descriptions directly, or rewrite a unit file and reload again.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cards/CardsController.h"
#include "cards/UnitUpgrader.h"
#include "engine/resources/FileUtils.h"
#include "support/BattleFixture.h"

namespace {

using Parameters = UnitUpgradeInfo::Parameters;

class UnitUpgraderTest : public BattleDataTest {
protected:
    void SetUp() override {
        BattleDataTest::SetUp();
        // A repeated attribute is not well-formed XML, so the first level relies on a parser that
        // lets it through.
        write("ini/cards/cards.xml", R"(<cardslist><cards>
          <tower name="tower_t"><cardlevels><level use_count="1" use_count="9"/><level use_count="2"/></cardlevels></tower>
          <hangar name="part_h"/>
          <other name="skill_s"><cardlevels><level firedelay="0.9"/></cardlevels></other>
          <hero name="hero_missing"/>
        </cards></cardslist>)");
        // The tracks of a tower's unit; a hangar part's unit file is not read for tracks.
        write("ini/units/tower_t.xml", R"(<units><unit type="unit"><upgrades>
            <track><step damage="1-2" cardlevel="1" desc="hits @damage, far"/><step damage="3-4" cardlevel="2"/></track>
            <track><step radius="10"/></track>
          </upgrades></unit></units>)");
        write("ini/units/part_h.xml",
              R"(<units><unit><upgrades><track><step a="1"/></track></upgrades></unit></units>)");
        // The cache goes first, so that the reloads read the files just written and not text kept
        // from an earlier test.
        engine::FileUtils::shared().purgeCache();
        CardsController::shared().reload();
        UnitUpgrader::shared().reload();
    }
    static UnitUpgrader& upgrader() { return UnitUpgrader::shared(); }
};

TEST_F(UnitUpgraderTest, TracksComeFromUnitFilesOfTowersHeroesAndAbilitiesAndLevelsFromTheCardFile) {
    UnitUpgradeInfo& tower = upgrader().getInfo("tower_t");
    ASSERT_EQ(tower.upgradeTracks.size(), 2u);
    const UnitUpgradeInfo::Info& first = tower.upgradeTracks[0];
    ASSERT_EQ(first.steps.size(), 2u);
    EXPECT_EQ(first.steps[0], (Parameters{{"damage", "1-2"}, {"cardlevel", "1"}, {"desc", "hits 1-2, far"}}));
    // The steps carry card levels 1 and then 2, so the track gets 2. The second track's step has
    // none, which gives 0.
    EXPECT_EQ(first.cardLevel, 2) << "the last step's card level";
    EXPECT_EQ(tower.upgradeTracks[1].cardLevel, 0);
    EXPECT_EQ(tower.cardLevels, (std::vector<Parameters>{{{"use_count", "1"}}, {{"use_count", "2"}}}))
        << "the first of repeated names wins";

    // The file part_h.xml does hold a track, so an empty list shows that it was left out, not that
    // there was nothing to read.
    EXPECT_TRUE(upgrader().getInfo("part_h").upgradeTracks.empty());
    EXPECT_EQ(upgrader().getInfo("skill_s").cardLevels.size(), 1u) << "every card of the file has levels";
    EXPECT_TRUE(upgrader().isExist("hero_missing")) << "a card without a unit file still has an entry";
    EXPECT_TRUE(upgrader().getInfo("hero_missing").upgradeTracks.empty());
    EXPECT_FALSE(upgrader().isExist("ghost"));
    EXPECT_THROW(upgrader().getInfo("ghost"), std::out_of_range);
}

TEST_F(UnitUpgraderTest, DescriptionReferencesTakeTheStepsValuesAndKeepTheCharacterAfterThem) {
    // The value of radius is itself a reference, to show that inserted text is not expanded again:
    // "x @radius" comes out unchanged.
    Parameters step{{"damage", "5"}, {"radius", "@radius"}, {"rate", "2"}};
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"damage @damage.", "damage 5."},
        {"@damage", "5"},
        {"@damage@rate", "52"},
        {"@damage;@rate,", "5;2,"},
        {"@unknown x", " x"},
        {"x @radius", "x @radius"},
        {"no reference", "no reference"},
        {"tab@damage\tend", "tab5\tend"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitUpgradeInfo::expandDescription(c.text, step), c.expanded) << c.text;
}

TEST_F(UnitUpgraderTest, ReloadForgetsWhatTheFilesNoLongerHold) {
    write("ini/units/tower_t.xml", R"(<units><unit type="unit"/></units>)");
    engine::FileUtils::shared().purgeCache();
    upgrader().reload();
    EXPECT_TRUE(upgrader().getInfo("tower_t").upgradeTracks.empty());
    // The card file was not touched, so its two levels must survive the reload that drops the
    // tracks.
    EXPECT_EQ(upgrader().getInfo("tower_t").cardLevels.size(), 2u);
}

}  // namespace
