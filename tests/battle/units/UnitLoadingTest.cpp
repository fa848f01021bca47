/*
 * Writes small unit descriptions to disk, builds units from them and checks the properties that
 * come out. The usual path is writeUnit for the XML, board->buildCreep to load it by name, then
 * the unit's getters; the template tests also ask UnitInfo::shared(), so both readers of a
 * description have to agree. Card levels and upgrade tracks come from a fake source that must be
 * installed before the unit is built and taken out before the fake dies. The last tests cover
 * names that try to leave the units folder, and the sample units.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battle/units/UnitCardSource.h"
#include "battle/units/UnitFile.h"
#include "battle/units/UnitInfo.h"
#include "battle/units/UnitNames.h"
#include "support/BattleFixture.h"

namespace {

using UnitLoadingTest = BattleTest;

TEST_F(UnitLoadingTest, PropertyKeysAsTheDescriptionGivesThem) {
    // Two keys appear twice on purpose and act differently. A second targettypes adds to the
    // first, so creep plus hero and desant gives three flags; a second allowtargets replaces the
    // first, so sky is gone and earth and sea remain.
    writeUnit(
        "keys",
        unitXml("type=\"unit\" targettypes=\"creep\" targettypes=\"hero,desant\" allowtargets=\"sky\" "
                "allowtargets=\"earth,sea\" unitlayer=\"\" radius=\"10\" mulradius=\"3\" addradius=\"5\" "
                "health=\"80\" maxtargets=\"4\" velocity=\"30\" firevolume=\"3\""));
    IntrusivePtr<Unit> unit = board->buildCreep("keys");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getTargetTypes(), UnitType::creep | UnitType::hero | UnitType::desant);
    EXPECT_EQ(unit->getAllowTargets(), UnitLayer::earth | UnitLayer::sea);
    // An empty layer text means any layer, not none.
    EXPECT_EQ(unit->getUnitLayer(), UnitLayer::any);
    // The radius keys apply in the order written: 10 * 3 + 5 = 35. Adding before multiplying would
    // give 45.
    EXPECT_FLOAT_EQ(unit->getRadius(), 35);
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 80);
    EXPECT_FLOAT_EQ(unit->getDefaultHealth(), 80);
    EXPECT_EQ(unit->getMaxTargets(), 4);
    EXPECT_FLOAT_EQ(unit->getMover().getDefaultVelocity(), 30);
    EXPECT_EQ(unit->getChargeVolume(), 3);
    EXPECT_EQ(unit->getChargesLeft(), 3);

    // Text or values without a match of their own still give a defined result instead of an error:
    // earth for a layer, other for a type, and an empty string for a type that has no text.
    EXPECT_EQ(strToUnitLayer("mud"), UnitLayer::earth);
    EXPECT_EQ(strToUnitType("wizard"), UnitType::other);
    EXPECT_EQ(unitTypeToStr(UnitType::airbomb), "");
    EXPECT_EQ(strToRouteSubType("-1"), RouteSubType::random);
}

TEST_F(UnitLoadingTest, HealthInALaterStepHealsToTheNewFullValue) {
    writeUnit("healer", unitXml("type=\"unit\" health=\"50\""));
    IntrusivePtr<Unit> unit = board->buildCreep("healer");
    // Damages the unit first, so the check can tell a full heal to 70 from a health that stays at
    // 10 or grows by the difference of 20 to 30.
    unit->setCurrentHealth(10);
    unit->setProperty("health", "70");
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 70);
}

TEST_F(UnitLoadingTest, TemplatesFillInWhatTheKindLeavesOutThroughAChain) {
    // The value nearest to the kind wins. Radius 9 comes through both links from t_base, health 60
    // from t_mid hides the 40 below it, and the kind's own maxtargets 5 hides the 2.
    write("ini/units/templates/t_base.xml",
          "<units><unit type=\"unit\" radius=\"9\" health=\"40\" maxtargets=\"2\"/></units>");
    write("ini/units/templates/t_mid.xml",
          "<units><unit template=\"ini/units/templates/t_base.xml\" health=\"60\"/></units>");
    writeUnit("chained",
              unitXml("template=\"ini/units/templates/t_mid.xml\" maxtargets=\"5\"", "damage=\"7\""));
    IntrusivePtr<Unit> unit = board->buildCreep("chained");
    ASSERT_TRUE(unit);
    EXPECT_FLOAT_EQ(unit->getRadius(), 9);
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 60);
    EXPECT_EQ(unit->getMaxTargets(), 5);
    // UnitInfo must walk the same template chain as the built unit, otherwise its figures would
    // differ from what stands on the board.
    EXPECT_FLOAT_EQ(UnitInfo::shared().info("chained").radius, 9);
    EXPECT_FLOAT_EQ(UnitInfo::shared().info("chained").damage, 7);
}

TEST_F(UnitLoadingTest, TemplatesThatNameEachOtherStillLoad) {
    // cycle_a takes its template from cycle_b, which points back to cycle_a. Loading has to stop
    // following the chain at some point, yet still collect health 12 from the other file; endless
    // recursion would show here as a crash or a hang.
    writeUnit("cycle_a",
              "<units><unit template=\"ini/units/cycle_b.xml\" type=\"unit\" radius=\"3\"/></units>");
    writeUnit("cycle_b", "<units><unit template=\"ini/units/cycle_a.xml\" health=\"12\"/></units>");
    EXPECT_FLOAT_EQ(UnitInfo::shared().info("cycle_a").radius, 3);
    EXPECT_FLOAT_EQ(UnitInfo::shared().info("cycle_a").health, 12);
    IntrusivePtr<Unit> unit = board->buildCreep("cycle_a");
    ASSERT_TRUE(unit);
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 12);
}

TEST_F(UnitLoadingTest, ShortBulletItemsReadMissingFieldsAsEmpty) {
    // The item stops after its second field and ends with a bar. The missing offset must read as
    // (0, 0), and the empty piece after the bar must not become a bullet.
    writeUnit("gunner", unitXml("type=\"unit\" bullet_params=\"45,0|\""));
    IntrusivePtr<Unit> unit = board->buildCreep("gunner");
    ASSERT_EQ(unit->getBulletParams().size(), 1u);
    const std::vector<Unit::BulletParams>& at45 = unit->getBulletParams().at(45);
    ASSERT_EQ(at45.size(), 1u);
    EXPECT_EQ(at45[0].offset, engine::Vec2(0, 0));
    // The run of bars holds empty items, which are skipped, so angle 90 gets one entry. In the
    // full item the first field is the angle used as the map key and the third, 3x4, is the
    // offset.
    unit->parseBulletParams("90|||135,10,3x4");
    EXPECT_EQ(unit->getBulletParams().at(90).size(), 1u);
    EXPECT_EQ(unit->getBulletParams().at(135)[0].offset, engine::Vec2(3, 4));
}

TEST_F(UnitLoadingTest, AFireDelayMultiplierOfZeroIsIgnored) {
    // The multiplier divides the delay, so zero has no usable result and must leave 0.5 as it was.
    // The addfiredelay key does not change the reported delay here either.
    writeUnit("slow", unitXml("type=\"unit\" firedelay=\"0.5\" mulfiredelay=\"0\" addfiredelay=\"3\""));
    IntrusivePtr<Unit> unit = board->buildCreep("slow");
    EXPECT_FLOAT_EQ(unit->getReadyfireDelay(), 0.5f);
    unit->setProperty("mulfiredelay", "2");
    // 0.5 / 2 = 0.25: a larger multiplier makes the unit fire sooner.
    EXPECT_FLOAT_EQ(unit->getReadyfireDelay(), 0.25f);
}

// Card levels and upgrade tracks as the card data will give them.
class FakeCards : public UnitCardSource {
public:
    bool knows(const std::string& card) const override { return card == "carded"; }
    unsigned highestLevel(const std::string&) const override { return level; }
    // Hands out a pointer into this object, so it holds only while the fake lives and its levels
    // are not resized.
    const std::vector<KeyValues>* cardLevels(const std::string&) const override { return &levels; }
    std::vector<Track> tracks(const std::string&) const override { return tracks_; }
    unsigned level = 3;
    // Entries are counted from card level 1, so level 3 selects the third one, with radius 30 and
    // maxtargets 2.
    std::vector<KeyValues> levels{
        {{"radius", "10"}}, {{"radius", "20"}}, {{"radius", "30"}, {"maxtargets", "2"}}};
    // One track of three steps, each paired by position with the card level that unlocks it:
    // damage 5 at level 1, 8 at level 3, 12 at level 4. With the level at 3 the last step stays
    // locked.
    std::vector<Track> tracks_{{{{{"damage", "5"}}, {{"damage", "8"}}, {{"damage", "12"}}}, {1, 3, 4}}};
};

// Adds an installed card source and a unit whose name matches the one card that the fake knows.
// The description's radius of 1 is there to be overridden by the card's level entry.
class CardLevelTest : public UnitLoadingTest {
protected:
    void SetUp() override {
        UnitLoadingTest::SetUp();
        UnitCardSource::install(&cards);
        writeUnit("carded", unitXml("type=\"unit\" name=\"carded\" radius=\"1\""));
    }
    void TearDown() override {
        // The source was installed as a plain pointer to a member of this fixture, so it is
        // cleared here, before the fixture and its cards are destroyed.
        UnitCardSource::install(nullptr);
        UnitLoadingTest::TearDown();
    }
    FakeCards cards;
};

TEST_F(CardLevelTest, TheCardsLevelEntryAppliesAndUnlocksItsSteps) {
    IntrusivePtr<Unit> unit = board->buildCreep("carded");
    // The level's entry is applied alone. Summing the entries of levels 1 to 3 would give at least
    // 60.
    EXPECT_FLOAT_EQ(unit->getRadius(), 30);
    EXPECT_EQ(unit->getMaxTargets(), 2);
    // The track's first step is in force from the start, without a call to upgrade.
    EXPECT_FLOAT_EQ(unit->getEffect().getDamageLow(), 5);
    ASSERT_EQ(unit->getCountUpgrades(), 1u);
    EXPECT_TRUE(unit->isUpgradeAvailabled(0));
    unit->upgrade(0);
    EXPECT_FLOAT_EQ(unit->getEffect().getDamageLow(), 8);
    // Available and can-upgrade are separate questions. The next step needs card level 4, so it is
    // not available, but the track still has a step left, so isCanUpgrade stays true.
    EXPECT_FALSE(unit->isUpgradeAvailabled(0));
    EXPECT_TRUE(unit->isCanUpgrade(0));
    EXPECT_EQ(unit->getUpgradeParameter(0, 2, "damage"), "12");
}

TEST_F(CardLevelTest, UpgradeIndicesPastTheTracksAreIgnored) {
    IntrusivePtr<Unit> unit = board->buildCreep("carded");
    // Index 1 is past the single track and must do nothing. The three calls on track 0 then move
    // its level from 0 to 1 to 2 and stop there, since the third step is the last. upgrade goes by
    // the number of steps, not by the card level that unlocks them.
    unit->upgrade(1);
    unit->upgrade(0);
    unit->upgrade(0);
    unit->upgrade(0);
    EXPECT_EQ(unit->getCurrentUpgradeLevel(0), 2u);
    EXPECT_FLOAT_EQ(unit->getEffect().getDamageLow(), 12);
    EXPECT_EQ(unit->getCurrentUpgradeLevel(1), 0u);
    EXPECT_EQ(unit->getMaxUpgradeLevel(7), 0u);
    EXPECT_FALSE(unit->isCanUpgrade(1));
    EXPECT_EQ(unit->getUpgradeParameter(1, 0, "damage"), "");
    EXPECT_EQ(unit->getUpgradeParameter(0, 3, "damage"), "");
}

// Names from the peer, the server or a bot: only plain names of known kinds.
TEST_F(UnitLoadingTest, OutsideNamesAreRefusedBeforeAnyFileIsRead) {
    // A valid unit that a path escaping the units folder would reach.
    write("x.xml", unitXml("type=\"unit\" unittype=\"creep\""));
    // Seen from ini/units, ../../x leads to x.xml and ../maps/map1 to this file. Both hold valid
    // units, so a refusal below cannot be mistaken for a missing or broken file.
    write("ini/maps/map1.xml", unitXml("type=\"unit\" unittype=\"skill\""));
    UnitNameCheck check;
    check.addKind(UnitNameCheck::Sort::creep, "creep_basic");
    // Registering a name as a known kind is not enough: the escaping names are added to the check
    // and must still be refused.
    check.addKind(UnitNameCheck::Sort::creep, "../../x");
    check.addKind(UnitNameCheck::Sort::skill, "../maps/map1");
    for (const char* name : {"../../x", "/etc/x", "##a##"}) {
        EXPECT_FALSE(check.accept(UnitNameCheck::Sort::creep, name)) << name;
        EXPECT_FALSE(board->buildCreep(name)) << name;
        EXPECT_FALSE(UnitInfo::shared().isUnitExist(name)) << name;
    }
    EXPECT_FALSE(check.accept(UnitNameCheck::Sort::skill, "../maps/map1"));
    EXPECT_FALSE(board->buildCreep("../maps/map1"));
    // Kinds are kept per sort, so a name known as a creep does not pass as a skill.
    EXPECT_FALSE(check.accept(UnitNameCheck::Sort::skill, "creep_basic"));
    // Matches the five refused accept calls: three in the loop and two for skills.
    EXPECT_EQ(logged("unit name refused"), 5);

    ASSERT_TRUE(check.accept(UnitNameCheck::Sort::creep, "creep_basic"));
    // The routes must be set before createCreep, which places the creep on one of them.
    board->setCreepsRoutes(
        {TripleRoute{UnitLayer::earth, {{0, 0}, {100, 0}}, {{0, 10}, {100, 10}}, {{0, -10}, {100, -10}}}});
    EXPECT_TRUE(board->createCreep("creep_basic", RouteSubType::main, 0));
}

TEST_F(UnitLoadingTest, SampleUnitsBuildAndLeaveTheirDeath) {
    const std::map<std::string, unsigned> kinds = {{"tower_gunman", UnitType::tower},
                                                   {"tower_magic", UnitType::tower},
                                                   {"creep_basic", UnitType::creep},
                                                   {"creep_armored", UnitType::creep},
                                                   {"creep_fast", UnitType::creep}};
    for (const auto& [kind, type] : kinds) {
        IntrusivePtr<Unit> unit = board->buildCreep(kind);
        ASSERT_TRUE(unit) << kind;
        EXPECT_EQ(unit->getType(), type) << kind;
        // The type is checked on the built unit and again through UnitInfo, which has to give the
        // same answer for the kind.
        EXPECT_EQ(UnitInfo::shared().info(kind).type, type) << kind;
        EXPECT_TRUE(unit->leavesDeath()) << kind;
        EXPECT_FALSE(unit->getMover().getAllowAngles().empty()) << kind;
        EXPECT_TRUE(unit->getChildByName("body")) << kind;
    }
    UnitFile armored;
    ASSERT_TRUE(armored.load("creep_armored"));
    IntrusivePtr<Unit> unit = board->buildCreep("creep_armored");
    EXPECT_GT(unit->getEffect().getArmor(), 0);
    EXPECT_GT(unit->getEffect().channel(BattleEffect::fire).resist, 0);
    EXPECT_GT(board->buildCreep("creep_fast")->getMover().getDefaultVelocity(),
              board->buildCreep("creep_basic")->getMover().getDefaultVelocity());
}

}  // namespace
