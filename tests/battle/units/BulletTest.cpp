/*
 * Follows bullets from the shooter's spawn entry through flight to landing, damage and removal.
 * Each test writes a bullet file and a tower that uses it, then either lets the tower shoot by
 * itself or launches a bullet through fire(), which also puts it on the board. Tests of the second
 * kind mostly clear the tower's allowed angles first, which keeps it from adding shots of its own.
 * The board lets a bullet go once its death state ends, so a test that reads one later must hold a
 * reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/units/Bullet.h"
#include "support/BattleFixture.h"

namespace {

// A bullet's machine: it flies in readyfire, lands into death and leaves it after a while.
std::string bulletXml(const std::string& attributes, float death = 0) {
    // With the default death of 0 a landed bullet is gone almost at once; the stuck test passes
    // 0.5 to be able to look at it in between.
    return "<node type=\"bullet\" " + attributes +
           "><machine_unit start_state=\"readyfire\"><params><state_readyfire havetarget=\"no\"/>"
           "<state_death duration=\"" +
           std::to_string(death) +
           "\"/></params><transitions><readyfire die=\"death\"/><death stop=\"sleep\"/></transitions>"
           "</machine_unit></node>";
}

class BulletTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("prey", unitXml("type=\"unit\" unittype=\"creep\" health=\"100\"", "",
                                  kAllAngles + creepMachine()));
    }
    // A tower firing the given bullet description, with damage 10 and one spawn entry.
    void writeShooter(const std::string& bullet, const std::string& extra = "") {
        // The tower names this file, so both are written before a tower is placed. In the spawn
        // entry 0 is the mover's angle, 30 the bullet's rotation and 10x-20 its offset from the
        // tower.
        write("ini/bullets/shot.xml", bullet);
        writeUnit("shooter",
                  unitXml("type=\"unit\" unittype=\"tower\" radius=\"400\" " + extra, "damage=\"10\"",
                          kAllAngles + towerMachine(0.5f, 1) +
                              "<bullets filename=\"ini/bullets/shot.xml\">"
                              "<b params=\"0,30,10x-20\"/></bullets>"));
    }
    // The returned pointer owns nothing: the board's reference keeps the bullet alive after the
    // local one ends. Null comes back when no bullet was made.
    Bullet* fire(Unit* shooter, Unit* target, unsigned index = 0) {
        IntrusivePtr<Bullet> bullet = Bullet::fire(shooter, target, index);
        if (bullet) board->addUnit(bullet.get());
        return bullet.get();
    }
    // Looks through the dying units as well, so a bullet that has landed but is still in its death
    // state counts.
    int bulletsOnBoard() const {
        int count = 0;
        for (const GameBoard::Units* list : {&board->getUnits(), &board->getDyingUnits()})
            for (const IntrusivePtr<Unit>& unit : *list)
                count += dynamic_cast<Bullet*>(unit.get()) != nullptr;
        return count;
    }
};

// The flight is about 290 units at 300 a second, so the bullet is under way after 2 frames and
// down before 62. Damage 10 may vary by a tenth, so 89 is the lowest health after a single hit;
// two hits would take at least 18.
TEST_F(BulletTest, ATowerWithABulletFileFiresProjectilesThatHitWhenTheyLand) {
    writeShooter(bulletXml("velocity=\"300\" radius=\"5\""));
    Unit* tower = place("shooter", {0, 0});
    Unit* creep = place("prey", {300, 0});
    frames(2);
    // The shot left the tower, but nothing has landed yet.
    EXPECT_EQ(bulletsOnBoard(), 1);
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), 100);
    frames(60);
    EXPECT_LT(creep->getCurrentHealth(), 100);
    EXPECT_GE(creep->getCurrentHealth(), 89);
    (void)tower;
}

// Damage 10 × 3 less a tenth gives at least 27. Two frames are far too few for a flight of 300
// units, so the loss cannot come from a projectile.
TEST_F(BulletTest, ACriticalShotLandsAtOnceWithoutAProjectile) {
    writeShooter(bulletXml("velocity=\"300\" radius=\"5\""),
                 "critical_probability=\"2\" critical_multiplier=\"3\"");
    place("shooter", {0, 0});
    Unit* creep = place("prey", {300, 0});
    frames(2);
    EXPECT_EQ(bulletsOnBoard(), 0);
    EXPECT_LE(creep->getCurrentHealth(), 100 - 27);
}

TEST_F(BulletTest, ABurstWithOneEntryUsesItForEveryShot) {
    writeShooter(bulletXml("velocity=\"300\" radius=\"5\""));
    Unit* tower = place("shooter", {100, 100});
    Unit* creep = place("prey", {300, 100});
    // The entries belong to the mover's angle 0.
    tower->getMover().setCurrentAngle(0);
    // Indices 1 and 2 have no entry of their own and fall back on the only one. No frame runs, so
    // each bullet is still at its spawn point, (100 + 10, 100 − 20).
    for (unsigned index = 0; index < 3; ++index) {
        Bullet* bullet = fire(tower, creep, index);
        ASSERT_TRUE(bullet);
        EXPECT_EQ(bullet->getPosition(), engine::Vec2(110, 80));
        EXPECT_FLOAT_EQ(bullet->getRotation(), 30);
        EXPECT_EQ(bullet->getType(), unsigned(UnitType::skill));
        EXPECT_EQ(bullet->getShooter(), tower);
    }
}

TEST_F(BulletTest, ASteeringBulletFollowsItsTargetAndAPlainOneMissesAWalkerThatLeft) {
    for (bool steering : {true, false}) {
        newBoard();
        writeShooter(bulletXml(std::string("velocity=\"300\" radius=\"5\" steering=\"") +
                               (steering ? "yes" : "no") + "\""));
        Unit* tower = place("shooter", {0, 0});
        Unit* creep = place("prey", {200, 0});
        tower->getMover().setAllowAngles({});  // only the test's own shot
        // Held past its landing, when the board lets it go.
        IntrusivePtr<Bullet> bullet(fire(tower, creep));
        ASSERT_TRUE(bullet);
        frames(10);
        // Moves the creep 120 units aside when the bullet has flown about 50. The remaining 60
        // frames allow 300 more units, enough for the steering one to reach the new place. The
        // plain one lands at (200, 0), far outside its hit distance of 5.
        creep->setPosition({200, 120});
        frames(60);
        EXPECT_EQ(creep->getCurrentHealth() < 100, steering) << "steering " << steering;
        // The standing creep may be nudged by the collision pass; the point follows it or not.
        engine::Vec2 expected = steering ? creep->getPosition() : engine::Vec2(200, 0);
        EXPECT_NEAR(bullet->getTargetPoint().x, expected.x, 0.01f);
        EXPECT_NEAR(bullet->getTargetPoint().y, expected.y, 0.01f);
    }
}

TEST_F(BulletTest, AParabolaPeaksItsHeightAboveTheLineHalfwayThrough) {
    writeShooter(bulletXml(
        "trajectory=\"parabolic\" parabolic_duration=\"0.5\" parabolicheight=\"200\" radius=\"20\""));
    Unit* tower = place("shooter", {0, 0});
    Unit* creep = place("prey", {300, 0});
    tower->getMover().setAllowAngles({});
    Bullet* bullet = fire(tower, creep);
    ASSERT_TRUE(bullet);
    // The duration is drawn at random for each bullet, so everything below is computed from the
    // actual value.
    float duration = bullet->getParabolicDuration();
    // Stored as 0.5 + 0.2 r, r in [−1, 1).
    EXPECT_GE(duration, 0.3f);
    EXPECT_LT(duration, 0.7f);
    // The tower's position plus the offset of the spawn entry.
    engine::Vec2 start{10, -20};
    int steps = 0;
    // Stops at the last whole frame before the middle of the flight, since the peak itself rarely
    // falls on a frame.
    while (float(steps + 1) * kFrame < duration / 2) {
        frames(1);
        ++steps;
    }
    float t = float(steps) * kFrame / duration;
    // The height term is 0 at t = 0 and t = 1 and 200 at t = 0.5, added to the straight line from
    // start to target. In the shortest flight, 0.3 s, 8 steps give t = 0.444 and y of about 186,
    // so the bound of 180 below holds for the whole range.
    float expectedY = start.y + (0 - start.y) * t + (1 - (2 * t - 1) * (2 * t - 1)) * 200;
    EXPECT_NEAR(bullet->getPosition().y, expectedY, 0.01f);
    EXPECT_NEAR(bullet->getPosition().x, start.x + (300 - start.x) * t, 0.01f);
    EXPECT_GT(bullet->getPosition().y, 180);
    frames(int(duration / kFrame) + 2);
    EXPECT_LT(creep->getCurrentHealth(), 100);
}

TEST_F(BulletTest, AParabolicFlightOfZeroOrLessStillLands) {
    struct Case {
        const char* duration;
        float frame;
    };
    // 0 + 0.2 r may still take up to 0.2 s; −1 + 0.2 r is always below 0 and lands on the first frame.
    for (Case c : {Case{"0", 0.21f}, Case{"-1", kFrame}}) {
        newBoard();
        writeShooter(bulletXml(std::string("trajectory=\"parabolic\" radius=\"20\" parabolic_duration=\"") +
                               c.duration + "\""));
        Unit* tower = place("shooter", {0, 0});
        tower->getMover().setAllowAngles({});
        std::vector<Unit*> creeps;
        std::vector<IntrusivePtr<Bullet>> bullets;
        // Eight bullets, because the random part can make a duration of 0 come out positive or
        // negative. Each stored value must be at least the minimum, as progress is time divided by
        // duration.
        for (int i = 0; i < 8; ++i) {
            creeps.push_back(place("prey", {100, float(40 * i)}));
            bullets.emplace_back(fire(tower, creeps.back()));
            ASSERT_TRUE(bullets.back());
            EXPECT_GE(bullets.back()->getParabolicDuration(), Bullet::kMinParabolicDuration);
        }
        // A single long step has to finish the whole flight: 0.21 s is more than the longest
        // possible 0.2 s.
        frame(c.frame);
        for (const IntrusivePtr<Bullet>& bullet : bullets)
            EXPECT_TRUE(bullet->isState(MachineUnit::state_death)) << c.duration;
    }
}

// Damage is 10 at launch and 40 at impact, and 40 give or take a tenth is the 36 to 44 checked
// here. The effect at launch would take about 10, and the tower's rate of 5 would bring the hit to
// about 200.
TEST_F(BulletTest, AHitUsesTheShootersEffectAtImpactWithoutItsDamageRate) {
    writeShooter(bulletXml("velocity=\"600\" radius=\"5\""));
    Unit* tower = place("shooter", {0, 0});
    Unit* creep = place("prey", {100, 0});
    tower->getMover().setAllowAngles({});
    tower->setDamageRate(5);
    fire(tower, creep);
    // Stronger by the time the bullet lands.
    tower->getEffect().setProperty("damage", "40");
    frames(30);
    EXPECT_LE(creep->getCurrentHealth(), 100 - 36);
    EXPECT_GE(creep->getCurrentHealth(), 100 - 44);
    EXPECT_EQ(creep->getCurrentDamager() != nullptr, true);
}

TEST_F(BulletTest, ASectorBulletHitsAroundWhereItLands) {
    writeShooter(bulletXml("velocity=\"600\" radius=\"30\" sectorangle=\"360\" maxtargets=\"2\""),
                 "damagebysector=\"yes\"");
    Unit* tower = place("shooter", {0, 0});
    tower->getMover().setAllowAngles({});
    Unit* aimed = place("prey", {200, 0});
    Unit* beside = place("prey", {200, 30});
    Unit* far = place("prey", {200, 300});
    Bullet* bullet = fire(tower, aimed);
    // The attribute stands in the tower's description and not in the bullet's, so the bullet has
    // it from its shooter.
    ASSERT_TRUE(bullet->getDamageBySector());
    frames(30);
    EXPECT_LT(aimed->getCurrentHealth(), 100);
    EXPECT_LT(beside->getCurrentHealth(), 100);
    EXPECT_FLOAT_EQ(far->getCurrentHealth(), 100);
}

// The bullet needs about 19 frames to arrive and its death lasts 30, so frame 30 finds it stuck
// and frame 70 finds it gone. While stuck it hangs under the creep's bullet_node and has dropped
// both shooter and target. Its own death must not be taken for that of a creep, so score and kills
// stay 0.
TEST_F(BulletTest, AStuckBulletStaysInItsTargetUntilItsDeathEndsAndCountsNoKill) {
    writeShooter(bulletXml("velocity=\"600\" radius=\"5\" stuck=\"yes\"", 0.5f));
    writeUnit("pincushion",
              unitXml("type=\"unit\" unittype=\"creep\" health=\"100\"", "",
                      kAllAngles + creepMachine() +
                          "<children><node type=\"node\" name=\"bullet_node\" pos=\"0x10\"/></children>"));
    Unit* tower = place("shooter", {0, 0});
    tower->getMover().setAllowAngles({});
    Unit* creep = place("pincushion", {200, 0});
    Bullet* bullet = fire(tower, creep);
    // Taken before any frame runs, as the board releases the bullet when its death ends and the
    // checks after that still read it.
    IntrusivePtr<Bullet> hold(bullet);
    frames(30);
    engine::Node* holder = creep->getChildByName("bullet_node");
    ASSERT_TRUE(holder);
    EXPECT_EQ(bullet->getParent(), holder);
    EXPECT_EQ(bullet->getLocalZOrder(), -10);
    // Its place on screen is kept: where it landed, within its hit distance of the creep.
    engine::Vec2 world = holder->convertToWorldSpace(bullet->getPosition());
    // The bullet's position is now relative to the holder and the creep's to the objects layer, so
    // both are brought to world space before they are compared.
    engine::Vec2 objects = layer.objects->convertToWorldSpace({200, 0});
    EXPECT_LE(world.distance(objects), 5.01f);
    EXPECT_FALSE(bullet->getShooter());
    EXPECT_FALSE(bullet->getBulletTarget());
    frames(40);
    EXPECT_EQ(bulletsOnBoard(), 0);
    EXPECT_FALSE(bullet->getParent());
    EXPECT_EQ(board->getScore(), 0u);
    EXPECT_EQ(board->getCreepsKilled(), 0);
}

}  // namespace
