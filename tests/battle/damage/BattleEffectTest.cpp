/*
 * Checks what one hit does to a unit's health, armour and elemental channels, and how area and
 * critical hits pick their targets. The tests write unit descriptions, place the units on a board
 * and apply damage to a unit directly or through the board. Slow-down, burning and death need
 * frames to pass before they show. Where a hit is spread, the result is checked as a range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/damage/BattleEffect.h"
#include "support/BattleFixture.h"

namespace {

class HitTest : public BattleTest {
protected:
    // An attacker and a target of the given effect attributes, side by side on the board.
    void make(std::string_view attackerPositive, std::string_view targetPositive,
              std::string_view targetAttributes = "") {
        writeUnit("hit_attacker",
                  unitXml("type=\"unit\" unittype=\"tower\" radius=\"200\"", attackerPositive, kAllAngles));
        writeUnit("hit_target",
                  unitXml("type=\"unit\" unittype=\"creep\" health=\"100\" " + std::string(targetAttributes),
                          targetPositive, kAllAngles));
        attacker = place("hit_attacker", {0, 0});
        target = place("hit_target", {50, 0});
        ASSERT_TRUE(attacker && target);
    }
    Unit* attacker = nullptr;
    Unit* target = nullptr;
};

TEST_F(HitTest, ArmourAbsorbsFirstAndWearsDown) {
    make("damage=\"50\"", "armor=\"30\"");
    target->applyDamage(attacker, 0, 1, false);
    // 20 gets through, spread by 90..110 %.
    EXPECT_GE(100 - target->getCurrentHealth(), 18);
    EXPECT_LE(100 - target->getCurrentHealth(), 22);
    EXPECT_EQ(target->getCurrentArmor(), 0);

    // A hit weaker than the armour stops there: 30 - 20 leaves 10 and health stays whole, yet the
    // attacker is still recorded as the damager.
    make("damage=\"20\"", "armor=\"30\"");
    target->applyDamage(attacker, 0, 1, false);
    EXPECT_EQ(target->getCurrentHealth(), 100);
    EXPECT_EQ(target->getCurrentArmor(), 10);
    EXPECT_EQ(target->getCurrentDamager(), attacker);
}

TEST_F(HitTest, PenetrationTakesFullDamageAndLeavesArmour) {
    make("damage=\"50\" armorPenetrate=\"1\"", "armor=\"30\"");
    target->applyDamage(attacker, 0, 1, false);
    EXPECT_GE(100 - target->getCurrentHealth(), 45);
    EXPECT_LE(100 - target->getCurrentHealth(), 55);
    EXPECT_EQ(target->getCurrentArmor(), 30);
}

TEST_F(HitTest, DodgeSparesHealthButWearsArmourAndTakesElements) {
    // A dexterity of 1 makes the dodge certain. It saves just the health: 50 still uses up the
    // armour of 30, and the fire takes hold.
    make("damage=\"50\" fireRate=\"5\" fireTime=\"2\"", "armor=\"30\" dexterity=\"1\"");
    target->applyDamage(attacker, 0, 1, false);
    EXPECT_EQ(target->getCurrentHealth(), 100);
    EXPECT_EQ(target->getCurrentArmor(), 0);
    EXPECT_FLOAT_EQ(target->getEffect().running(BattleEffect::fire).value, 5);
    EXPECT_FLOAT_EQ(target->getEffect().running(BattleEffect::fire).time, 2);
}

TEST_F(HitTest, ReflectionTurnsTheHitOnTheAttackerWithoutSpread) {
    writeUnit("hit_attacker",
              unitXml("type=\"unit\" unittype=\"tower\" radius=\"200\" health=\"100\"", "damage=\"40\""));
    writeUnit("hit_target", unitXml("type=\"unit\" unittype=\"creep\" health=\"100\"",
                                    "reflection=\"1\" iceRate=\"3\" iceTime=\"1\""));
    attacker = place("hit_attacker", {0, 0});
    target = place("hit_target", {50, 0});
    // If this rate counted, the reflected 40 would shrink to 20 and leave the attacker 80 health
    // instead of the 60 expected below.
    attacker->setDamageTakenRate(0.5f);
    target->applyDamage(attacker, 0, 1, false);
    EXPECT_EQ(target->getCurrentHealth(), 100);
    // Its own strength, no spread and no damage-taken rate; the target's channels come with it.
    EXPECT_FLOAT_EQ(attacker->getCurrentHealth(), 60);
    EXPECT_FLOAT_EQ(attacker->getEffect().running(BattleEffect::ice).value, 3);
}

TEST_F(HitTest, ReflectedHitThatArmourTookWholeLeavesArmourAsItWas) {
    writeUnit("hit_attacker",
              unitXml("type=\"unit\" unittype=\"tower\" health=\"100\"", "damage=\"10\" armor=\"5\""));
    writeUnit("hit_target",
              unitXml("type=\"unit\" unittype=\"creep\" health=\"100\"", "armor=\"30\" reflection=\"1\""));
    attacker = place("hit_attacker", {0, 0});
    target = place("hit_target", {50, 0});
    // Taken normally, the 10 would wear the armour down to 20. Reflected, it costs the target
    // nothing, and the attacker loses its armour of 5 but no health.
    target->applyDamage(attacker, 0, 1, false);
    EXPECT_EQ(target->getCurrentArmor(), 30);
    EXPECT_EQ(attacker->getCurrentArmor(), 0);
    EXPECT_EQ(attacker->getCurrentHealth(), 100);
}

TEST_F(HitTest, SmallHitsAreNeverSpreadAndCriticalsMultiply) {
    make("damage=\"1\"", "");
    // Twenty hits of exactly 1 bring 100 to exactly 80; a spread would make the sum drift.
    for (int i = 0; i < 20; ++i) target->applyDamage(attacker, 0, 1, false);
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 80);

    // The target stays, so it starts this hit at 80. The critical turns 10 into 25, which the
    // spread makes 22.5..27.5; the 0.01 covers float rounding.
    writeUnit("hit_attacker",
              unitXml("type=\"unit\" unittype=\"tower\" critical_multiplier=\"2.5\"", "damage=\"10\""));
    attacker = place("hit_attacker", {0, 0});
    target->applyDamage(attacker, 0, 1, true);
    EXPECT_GE(80 - target->getCurrentHealth(), 22.5f - 0.01f);
    EXPECT_LE(80 - target->getCurrentHealth(), 27.5f + 0.01f);
}

TEST_F(HitTest, EffectPropertiesTakeRangesAndAdditions) {
    BattleEffect effect;
    EXPECT_TRUE(effect.setProperty("damage", "10-20"));
    EXPECT_TRUE(effect.setProperty("adddamage", "5"));
    EXPECT_TRUE(effect.setProperty("fireRate", "2-4"));
    EXPECT_TRUE(effect.setProperty("addfireRate", "1-9"));
    EXPECT_TRUE(effect.setProperty("addvelocityTime", "1.5"));
    EXPECT_FALSE(effect.setProperty("radius", "3"));
    EXPECT_FLOAT_EQ(effect.getDamageLow(), 15);
    EXPECT_FLOAT_EQ(effect.getDamageHigh(), 25);
    EXPECT_FLOAT_EQ(effect.channel(BattleEffect::fire).rateLow, 3);
    EXPECT_FLOAT_EQ(effect.channel(BattleEffect::fire).rateHigh, 9);
    EXPECT_FLOAT_EQ(effect.channel(BattleEffect::velocity).time, 1.5f);
}

// Elemental effects age and tick with the board's frames.
TEST_F(HitTest, SlowDownHitsAddUpUntilTheChannelRunsOut) {
    make("velocityRate=\"0.3\" velocityTime=\"1\"", "", "velocity=\"50\"");
    target->applyDamage(attacker, 0, 1, false);
    // Hits of 0.3 add up to 0.6, which leaves 0.4 of the speed, 20 of 50. The mover is read after
    // a frame has passed the slow-down on.
    target->applyDamage(attacker, 0, 1, false);
    frames(1);
    EXPECT_NEAR(target->getMover().getVelocity(), 0.4f * 50, 1e-3);
    target->applyDamage(attacker, 0, 1, false);
    // Four hits come to 1.2, more than the whole speed, and the velocity stops at 0 instead of
    // turning negative.
    target->applyDamage(attacker, 0, 1, false);
    frames(1);
    EXPECT_EQ(target->getMover().getVelocity(), 0);
    // One frame more than the channel's second at 60 frames a second, so that rounding does not
    // leave it still running.
    frames(61);
    EXPECT_FLOAT_EQ(target->getMover().getVelocity(), 50);
}

TEST_F(HitTest, FireTicksAtTheStrongestValueAndALongerHitExtendsIt) {
    make("fireRate=\"6\" fireTime=\"1\"", "");
    writeUnit("weak_fire", unitXml("type=\"unit\" unittype=\"tower\"", "fireRate=\"2\" fireTime=\"3\""));
    Unit* weak = place("weak_fire", {0, 10});
    target->applyDamage(attacker, 0, 1, false);
    // The weaker fire neither replaces nor adds to the first: the value stays max(6, 2) and the
    // time becomes max(1, 3).
    target->applyDamage(weak, 0, 1, false);
    EXPECT_FLOAT_EQ(target->getEffect().running(BattleEffect::fire).value, 6);
    EXPECT_FLOAT_EQ(target->getEffect().running(BattleEffect::fire).time, 3);
    frames(60);
    EXPECT_NEAR(target->getCurrentHealth(), 100 - 6, 0.05);
    // 240 frames make 4 seconds, past the 3 the fire lasts, so the loss stops at 18. A frame burns
    // 0.1, and the tolerance allows for about one.
    frames(180);
    EXPECT_NEAR(target->getCurrentHealth(), 100 - 6 * 3, 0.15);
}

TEST_F(HitTest, ResistanceTakesItsShareOfTheChannel) {
    make("fireRate=\"10\" fireTime=\"1\"", "fireResist=\"0.5\"");
    target->applyDamage(attacker, 0, 1, false);
    EXPECT_FLOAT_EQ(target->getEffect().running(BattleEffect::fire).value, 5);
}

class AreaTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("area_creep",
                  unitXml("type=\"unit\" unittype=\"creep\" health=\"10\"", "", kAllAngles + creepMachine()));
    }
    // Each call rewrites the tower with a reach of 100. The default damage, at most 4.4 when
    // spread, wounds a creep of 10 health without killing it.
    Unit* blaster(std::string_view attributes, std::string_view positive = "damage=\"4\"") {
        writeUnit("area_tower",
                  unitXml("type=\"unit\" unittype=\"tower\" radius=\"100\" " + std::string(attributes),
                          positive, kAllAngles));
        return place("area_tower", {0, 0});
    }
};

TEST_F(AreaTest, AreaDamageHitsAtMostMaxTargetsInListOrder) {
    Unit* tower = blaster("damagebysector=\"yes\" sectorangle=\"360\" maxtargets=\"1\"");
    // Placed first, the farther creep comes first in the board's list and takes the only slot;
    // distance plays no part.
    Unit* far = place("area_creep", {90, 0});
    Unit* near = place("area_creep", {20, 0});
    board->applyDamageBySector(tower, 0, false);
    EXPECT_LT(far->getCurrentHealth(), 10);
    EXPECT_EQ(near->getCurrentHealth(), 10);
}

TEST_F(AreaTest, CriticalShotReachesMaxTargetsWithoutSectorDamage) {
    Unit* tower = blaster("maxtargets=\"2\" critical_probability=\"1\"");
    Unit* a = place("area_creep", {30, 0});
    Unit* b = place("area_creep", {0, 40});
    Unit* c = place("area_creep", {-50, 0});
    Unit* outOfRange = place("area_creep", {400, 0});
    // A probability of 1 makes the shot critical. Of the two slots one goes to the captured creep
    // and one to the next in the list; the third is within reach at 50 but finds no slot left.
    tower->capture_targets({IntrusivePtr<Unit>(a)});
    tower->on_shoot(0);
    EXPECT_LT(a->getCurrentHealth(), 10);
    EXPECT_LT(b->getCurrentHealth(), 10);
    EXPECT_EQ(c->getCurrentHealth(), 10);
    EXPECT_EQ(outOfRange->getCurrentHealth(), 10);
}

TEST_F(AreaTest, SectorIsTheFacingAngleWithoutWrapping) {
    Unit* tower = blaster("damagebysector=\"yes\" sectorangle=\"30\"");
    // Direction 10 (a little up on screen is negative y) against a facing of 350.
    Unit* creep = place("area_creep", {50, -50 * std::tan(10 * float(M_PI) / 180)});
    tower->capture_targets({IntrusivePtr<Unit>(creep)});
    // With one allowed angle the tower can only end up facing there. 350 and 10 lie 20 apart round
    // the circle but 340 by subtraction, and the creep counts as outside. Facing 20 leaves a
    // difference of 10, which is inside.
    tower->getMover().setAllowAngles({350});
    tower->turn();
    ASSERT_EQ(tower->getLastAngle(), 350);
    EXPECT_FALSE(GameBoard::checkTargetBySector(creep, tower));
    tower->getMover().setAllowAngles({20});
    tower->turn();
    EXPECT_TRUE(GameBoard::checkTargetBySector(creep, tower));
}

TEST_F(AreaTest, TwoAreaHitsInOneFrameCountOneKill) {
    Unit* tower = blaster("damagebysector=\"yes\" sectorangle=\"360\" maxtargets=\"3\"", "damage=\"50\"");
    Unit* creep = place("area_creep", {30, 0});
    board->applyDamageBySector(tower, 0, false);
    // The first hit has killed the creep, but no frame runs, so it is still on the board for the
    // second. That one must not hurt it, count it or show a shot again.
    float afterFirst = creep->getCurrentHealth();
    board->applyDamageBySector(tower, 0, false);
    EXPECT_EQ(board->getCreepsKilled(), 1);
    EXPECT_EQ(creep->getCurrentHealth(), afterFirst);
    EXPECT_EQ(layer.shots.size(), 1u);
}

TEST_F(AreaTest, TheDeadUseUpNoTargetSlot) {
    Unit* tower = blaster("damagebysector=\"yes\" sectorangle=\"360\" maxtargets=\"1\"", "damage=\"50\"");
    Unit* first = place("area_creep", {30, 0});
    Unit* second = place("area_creep", {40, 0});
    // This kills the creep placed first and leaves the other at 10. The dead one is still on the
    // board for the next hit, but the single slot passes to the living creep.
    board->applyDamageBySector(tower, 0, false);
    EXPECT_EQ(second->getCurrentHealth(), 10);
    board->applyDamageBySector(tower, 0, false);
    EXPECT_LE(first->getCurrentHealth(), 0);
    EXPECT_LE(second->getCurrentHealth(), 0);
    EXPECT_EQ(board->getCreepsKilled(), 2);
}

TEST_F(AreaTest, KilledCreepsDieThroughTheirDeathStateAndLeave) {
    Unit* tower = blaster("damagebysector=\"yes\" sectorangle=\"360\" maxtargets=\"5\"", "damage=\"50\"");
    // Shares ownership, so that the creep can still be asked for its state and parent after the
    // board has dropped it.
    IntrusivePtr<Unit> creep(place("area_creep", {30, 0}));
    board->applyDamageBySector(tower, 0, false);
    frames(1);
    EXPECT_TRUE(creep->isState(MachineUnit::state_death));
    EXPECT_EQ(board->getDyingUnits().size(), 1u);
    EXPECT_EQ(board->getCreepsKilled(), 1);
    frames(40);
    EXPECT_TRUE(board->getDyingUnits().empty());
    EXPECT_EQ(creep->getParent(), nullptr);
}

}  // namespace
