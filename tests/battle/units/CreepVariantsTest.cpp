/*
 * Drives special creep kinds through whole frames on a test board and checks what they show or do.
 * Each test writes a unit description, places the unit, then hits it or sends it along a route and
 * reads the result after a counted number of frames, sixty to a second. Effect icons and tints are
 * set off by one hit from a unit whose parameters carry the channels. The charger and the airship
 * are watched both moving and standing, because their actions depend on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/units/UnitBombingAirship.h"
#include "battle/units/UnitCharger.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "support/BattleFixture.h"

namespace {

// Icons for all five channels under "effect_icons", animations for fire and ice.
const std::string kIcons =
    "<children><node type=\"node\" name=\"effect_icons\"><children><node type=\"node\" name=\"ice\"/><node "
    "type=\"node\" name=\"fire\"/>"
    "<node type=\"node\" name=\"poison\"/><node type=\"node\" name=\"electro\"/><node type=\"node\" "
    "name=\"velocity\"/></children></node>"
    "<node type=\"node\" name=\"effect_animations\"><children><node type=\"node\" name=\"fire\"/><node "
    "type=\"node\" name=\"ice\"/></children>"
    "</node></children>";

class CreepVariantsTest : public BattleTest {
protected:
    // A standing creep with the icons; extra attributes, resistances and node parameters.
    UnitWithFadeEffects* creep(const std::string& attributes = "", const std::string& positive = "",
                               const std::string& params = "") {
        writeUnit("faded",
                  unitXml("type=\"creep\" unittype=\"creep\" health=\"1000\" " + attributes, positive,
                          kAllAngles + creepMachine() + "<paramcollection>" + params + "</paramcollection>" +
                              kIcons));
        return dynamic_cast<UnitWithFadeEffects*>(place("faded", {0, 0}));
    }
    // An attacker whose every hit carries the given channels.
    Unit* burner(const std::string& positive) {
        // The tests pass this unit to applyDamage themselves, so the moment of the hit and the
        // channels it carries are exact.
        writeUnit("burner", unitXml("type=\"unit\" unittype=\"tower\"", positive));
        return place("burner", {500, 500});
    }
    static float x(engine::Node* node) { return node->getPosition().x; }
    static float y(engine::Node* node) { return node->getPosition().y; }
};

TEST_F(CreepVariantsTest, BurningAndPoisonedShowsBothIconsCentredAndRowsWrapAtTheLineLength) {
    // With cells 20 wide, a row of two is centred on 0 by putting the icons at -10 and 10. The
    // absent ice takes no place in the row.
    UnitWithFadeEffects* unit = creep("", "", "<effect_icons_grid value=\"20x10\"/>");
    ASSERT_TRUE(unit);
    unit->applyDamage(burner("fireRate=\"1\" fireTime=\"5\" poisonRate=\"1\" poisonTime=\"5\""), 0, 1, false);
    frames(1);
    engine::Node* fire = unit->getEffectIcon(BattleEffect::fire);
    engine::Node* poison = unit->getEffectIcon(BattleEffect::poison);
    EXPECT_TRUE(fire->isVisible());
    EXPECT_TRUE(poison->isVisible());
    EXPECT_FALSE(unit->getEffectIcon(BattleEffect::ice)->isVisible());
    EXPECT_FLOAT_EQ(x(fire), -10);
    EXPECT_FLOAT_EQ(x(poison), 10);
    EXPECT_TRUE(unit->getEffectAnimation(BattleEffect::fire)->isVisible());
    EXPECT_FALSE(unit->getEffectAnimation(BattleEffect::ice)->isVisible());

    newBoard();
    // Two per line and three channels: ice and fire fill the first row at y 0, and poison goes to
    // y 10, one grid height on.
    unit = creep("", "", "<effect_icons_grid value=\"20x10\"/><effect_icons_maxline value=\"2\"/>");
    unit->applyDamage(burner("iceRate=\"1\" iceTime=\"5\" fireRate=\"1\" fireTime=\"5\" poisonRate=\"1\" "
                             "poisonTime=\"5\""),
                      0, 1, false);
    frames(1);
    engine::Node* ice = unit->getEffectIcon(BattleEffect::ice);
    fire = unit->getEffectIcon(BattleEffect::fire);
    poison = unit->getEffectIcon(BattleEffect::poison);
    EXPECT_FLOAT_EQ(y(ice), 0);
    EXPECT_FLOAT_EQ(y(fire), 0);
    EXPECT_FLOAT_EQ(x(ice), -10);
    EXPECT_FLOAT_EQ(y(poison), 10) << "the third icon opens the second row";
    EXPECT_FLOAT_EQ(x(poison), 0) << "a row of one is centred";
}

// A line that holds no icons could never place one, so 0 is read as 10. The frames that follow run
// the layout with a burning creep, where a zero line length would matter.
TEST_F(CreepVariantsTest, NoIconsPerLineReadsAsTheDefault) {
    UnitWithFadeEffects* unit = creep("", "", "<effect_icons_maxline value=\"0\"/>");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getIconsPerLine(), 10);
    unit->applyDamage(burner("fireRate=\"1\" fireTime=\"5\""), 0, 1, false);
    frames(3);
    EXPECT_TRUE(unit->getEffectIcon(BattleEffect::fire)->isVisible());
}

TEST_F(CreepVariantsTest, TintsPulseTowardsTheirColourUnlessTheCreepMostlyResists) {
    struct Case {
        const char* name;
        std::string attributes;
        std::string positive;
        engine::Color3B atPeak;
    };
    // A missing attribute and an empty one differ: the first pulses to black, the second to red.
    // The hex text splits into bytes, so 804020 gives 0x80, 0x40, 0x20.
    const Case cases[] = {
        {"own fire colour", "color_fire=\"804020\"", "", {0x80, 0x40, 0x20}},
        {"empty text is red", "color_fire=\"\"", "", {255, 0, 0}},
        {"no fire colour pulses to black", "", "", {0, 0, 0}},
        {"resisting half stays white", "color_fire=\"FF0000\"", "fireResist=\"0.5\"", {255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newBoard();
        UnitWithFadeEffects* unit = creep(c.attributes, c.positive);
        ASSERT_TRUE(unit);
        unit->applyDamage(burner("fireRate=\"1\" fireTime=\"5\""), 0, 1, false);
        // The fire has taken hold even on the creep that resists half, so its white colour comes
        // from the resistance and not from a missing effect.
        EXPECT_TRUE(unit->getEffect().running(BattleEffect::fire).accumulated > 0);
        // Half a second into the pulse the tint is at its full colour.
        frames(30);
        EXPECT_EQ(unit->getColor(), c.atPeak);
        frames(30);
        // Back to white a second in (the float steps may leave a shade of one).
        EXPECT_GE(unit->getColor().g, 254);
        EXPECT_GE(unit->getColor().b, 254);
    }
}

TEST_F(CreepVariantsTest, TwoTintsTakeTurnsFireFirst) {
    UnitWithFadeEffects* unit = creep("color_fire=\"FF0000\" color_ice=\"00FFFF\"");
    // Both effects last 9 seconds, longer than the roughly 2 seconds run here, so neither tint
    // drops out of the turn. Each step of 61 frames is just past one full pulse of a second.
    unit->applyDamage(burner("fireRate=\"1\" fireTime=\"9\" iceRate=\"1\" iceTime=\"9\""), 0, 1, false);
    frames(1);
    EXPECT_EQ(unit->getShownTint(), UnitWithFadeEffects::tint_fire);
    frames(61);
    EXPECT_EQ(unit->getShownTint(), UnitWithFadeEffects::tint_ice);
    frames(61);
    EXPECT_EQ(unit->getShownTint(), UnitWithFadeEffects::tint_fire);
}

TEST_F(CreepVariantsTest, AChargerRaisesItsTimerEveryThreeTenthsOnlyWhileMoving) {
    // Each timer event adds 1 to a radius that starts at 0, so the radius counts the events.
    writeUnit("charger", unitXml("type=\"charger\" unittype=\"roadmover\" velocity=\"60\" "
                                 "available_distance=\"400\"",
                                 "",
                                 kAllAngles + creepMachine() +
                                     "<events><list name=\"timer\"><setproperty "
                                     "property=\"addradius\" value=\"1\"/></list></events>"));
    auto* charger = dynamic_cast<UnitCharger*>(place("charger", {0, 0}));
    ASSERT_TRUE(charger);
    EXPECT_FLOAT_EQ(charger->getAvailableDistance(), 400);
    frames(60);
    EXPECT_FLOAT_EQ(charger->getRadius(), 0) << "a standing charger raises nothing";
    // Setting off puts the unit on the route's first point at once.
    charger->moveByRoute({{100, 0}, {5000, 0}});
    EXPECT_EQ(charger->getPosition(), engine::Vec2(100, 0));
    frames(1);
    EXPECT_FLOAT_EQ(charger->getRadius(), 1) << "the first moving frame raises it";
    frames(60);
    // One more second adds events at about 0.3, 0.6 and 0.9, three on top of the first.
    EXPECT_FLOAT_EQ(charger->getRadius(), 4);
}

TEST_F(CreepVariantsTest, AnAirshipShootsItsTargetsEveryDelayWhileFlyingAndNotAfter) {
    writeUnit("airship", unitXml("type=\"bombing_airship\" unittype=\"roadmover\" velocity=\"60\" "
                                 "radius=\"1000\" firedelay=\"0.5\" targettypes=\"creep\" maxtargets=\"1\"",
                                 "damage=\"1\"", kAllAngles + creepMachine()));
    writeUnit("target", unitXml("type=\"unit\" unittype=\"creep\" health=\"1000\"", "", kAllAngles));
    auto* ship = dynamic_cast<UnitBombingAirship*>(place("airship", {0, 0}));
    ASSERT_TRUE(ship);
    ship->moveByRoute({{0, 0}, {60, 0}});
    frames(30);
    EXPECT_EQ(layer.shots.size(), 0u) << "no targets, no shots";
    Unit* target = place("target", {0, 50});
    // One frame finds the target and the next one shoots, so the two are checked apart.
    frames(1);
    ASSERT_EQ(ship->getTargets().size(), 1u);
    frames(1);
    EXPECT_EQ(layer.shots.size(), 1u) << "the first shot comes at once";
    // Thirty frames are the 0.5 second fire delay.
    frames(30);
    EXPECT_EQ(layer.shots.size(), 2u);
    frames(60);
    // The count is taken once the flight is over, and a further second must leave it unchanged.
    std::size_t landed = layer.shots.size();
    EXPECT_FALSE(ship->isState(MachineUnit::state_move));
    frames(60);
    EXPECT_EQ(layer.shots.size(), landed) << "a standing airship does not shoot";
    EXPECT_LT(target->getCurrentHealth(), 1000);
}

}  // namespace
