/*
 * Checks target choice and collision pushes in two ways: small scenes with known answers, and
 * crowds of hundreds compared with a plain walk over all units. In the crowd tests the expected
 * result is worked out first from the board's present state, then the board does its own pass, and
 * the two must agree exactly, order included. Random choices share one global number sequence, so
 * the same seed is set before both passes. Two of these tests also bound the number of distance
 * tests, so a pass that is right but slow fails too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/BattleFixture.h"

namespace {

// The tower reaches 100 and holds two targets, one fewer than the prey within its reach in the
// first test, so the order of preference shows. Both kinds allow all angles, which keeps direction
// out of play until a test narrows it.
class TargetChoiceTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("chooser", unitXml("type=\"unit\" unittype=\"tower\" radius=\"100\" maxtargets=\"2\"", "",
                                     kAllAngles));
        writeUnit("prey", unitXml("type=\"unit\" unittype=\"creep\" health=\"10\"", "", kAllAngles));
    }
};

TEST_F(TargetChoiceTest, TargetsStickAndNewOnesAreTheOldestInRange) {
    Unit* tower = place("chooser", {0, 0});
    Unit* oldFar = place("prey", {90, 0});
    Unit* outside = place("prey", {500, 0});
    Unit* near = place("prey", {10, 0});
    Unit* nearer = place("prey", {5, 0});
    board->refreshTargetsForTowers();
    ASSERT_EQ(tower->getTargets().size(), 2u);
    EXPECT_EQ(tower->getTargets()[0].get(), oldFar);
    EXPECT_EQ(tower->getTargets()[1].get(), near);
    EXPECT_EQ(tower->getTarget(), oldFar);

    // A target that leaves range is dropped; the rest keep their order and the gap is filled.
    oldFar->setPosition({300, 0});
    board->refreshTargetsForTowers();
    ASSERT_EQ(tower->getTargets().size(), 2u);
    EXPECT_EQ(tower->getTargets()[0].get(), near);
    EXPECT_EQ(tower->getTargets()[1].get(), nearer);
    // The nearest search goes by distance, not by age: it finds the unit at 5, though the list
    // holds the one at 10 first.
    EXPECT_EQ(board->findNearestTarget(tower), nearer);
    (void)outside;
}

TEST_F(TargetChoiceTest, TheRangeIsAnEllipseAndTheDeadAreNoTargets) {
    Unit* tower = place("chooser", {0, 0});
    Unit* dead = place("prey", {20, 0});
    // Well inside the range at 20, so its health of 0 is what rules it out.
    dead->setCurrentHealth(0);
    // Reach 100 + 10 + 10: straight up it counts the isometric factor (1 without configuration).
    Unit* above = place("prey", {0, 119});
    EXPECT_FALSE(GameBoard::checkAvailableTarget(dead, tower));
    EXPECT_TRUE(GameBoard::checkAvailableTarget(above, tower));
    EXPECT_FALSE(GameBoard::checkAvailableTarget(tower, tower));
    EXPECT_FALSE(GameBoard::checkAvailableTarget(tower, above));
    // An empty list of angles allows no direction at all, so the unit accepted above is now
    // refused without having moved.
    tower->getMover().setAllowAngles({});
    EXPECT_FALSE(GameBoard::checkAvailableTarget(above, tower));
}

TEST_F(TargetChoiceTest, DirectionArcsWrapAroundTheCircle) {
    Unit* tower = place("chooser", {0, 0});
    Unit* right = place("prey", {50, 0});
    Unit* upRight = place("prey", {50, -50});
    tower->getMover().setAllowAngles({350});
    tower->getMover().setAngleThresold(20);
    // Direction 0 lies in the arc 330..370 that crosses 360; direction 45 does not.
    EXPECT_TRUE(GameBoard::checkTargetByDirection(tower, right));
    EXPECT_FALSE(GameBoard::checkTargetByDirection(tower, upRight));
}

TEST_F(TargetChoiceTest, RandomChoiceDrawsFromTheSuitableOnesOnly) {
    writeUnit("gambler", unitXml("type=\"unit\" unittype=\"tower\" radius=\"100\" randomtarget=\"yes\"", "",
                                 kAllAngles));
    Unit* tower = place("gambler", {0, 0});
    place("prey", {400, 0});
    Unit* only = place("prey", {30, 0});
    for (int i = 0; i < 5; ++i) {
        tower->capture_targets({});
        board->refreshTargetsForTowers();
        ASSERT_EQ(tower->getTargets().size(), 1u);
        EXPECT_EQ(tower->getTargets()[0].get(), only);
    }
    EXPECT_EQ(board->findRandomTarget(tower), only);
}

}  // namespace

// Target choice and the collision pass look only at units near each one. These compare them with
// the plain walk over every unit, on crowds of mixed sizes that include units far off the map and
// one whose position is not a number.
class NearbySearchTest : public BattleTest {
protected:
    // Body radii run from 4 to 40, so a search sized for small units would miss contacts between
    // large ones. Damping scales a push by 1 minus its value: 0.5 halves it, while -0.5 makes it
    // one and a half times as strong.
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("picker", unitXml("type=\"unit\" unittype=\"tower\" radius=\"90\" maxtargets=\"3\" "
                                    "phisics_bodyradius=\"15\" phisics_damping=\"0.5\"",
                                    "", kAllAngles));
        writeUnit("gambler", unitXml("type=\"unit\" unittype=\"tower\" radius=\"60\" randomtarget=\"yes\" "
                                     "maxtargets=\"2\" phisics_bodyradius=\"30\"",
                                     "", kAllAngles));
        // This kind gets a state machine because the collision test sends one such unit walking.
        writeUnit("small", unitXml("type=\"unit\" unittype=\"creep\" health=\"10\" phisics_bodyradius=\"4\" "
                                   "phisics_damping=\"0.2\"",
                                   "", kAllAngles + creepMachine()));
        writeUnit("large", unitXml("type=\"unit\" unittype=\"creep\" health=\"10\" phisics_bodyradius=\"40\" "
                                   "phisics_damping=\"-0.5\"",
                                   "", kAllAngles));
    }
    // A crowd around (400, 300) with a few strays far away; every seventh unit is a tower.
    void crowd(int count) {
        // A fixed seed gives the same crowd on each run, which keeps the numeric bounds in the
        // tests meaningful.
        srand48(7);
        for (int i = 0; i < count; ++i) {
            engine::Vec2 at{400 + float(drand48() * 500 - 250), 300 + float(drand48() * 300 - 150)};
            if (i % 50 == 49) at = {float(drand48() * 1e6), -3e5f};
            // Multiples of 14 are pickers and the other multiples of 7 gamblers; of the rest,
            // multiples of 3 are large and the others small. So 0 is a picker, 1 small, 3 large
            // and 7 a gambler.
            const char* kind = i % 7 == 0 ? (i % 14 == 0 ? "picker" : "gambler") : i % 3 ? "small" : "large";
            place(kind, at);
        }
        // Comparisons with a NaN are false and it has no meaningful integer value, so a search
        // that sorts units by position has to handle this one apart and still agree with the plain
        // walk.
        place("small", {std::nanf(""), 10});
    }
    // What the walk over every unit in list order chooses, drawing the same random numbers.
    // Creeps look for heroes only when there are some.
    std::vector<std::vector<Unit*>> bruteForceTargets(bool creepsLook = false) {
        std::vector<std::vector<Unit*>> chosen;
        for (const IntrusivePtr<Unit>& unit : board->getUnits()) {
            std::vector<Unit*> targets;
            for (const IntrusivePtr<Unit>& kept : unit->getTargets())
                if (GameBoard::checkAvailableTarget(kept.get(), unit.get())) targets.push_back(kept.get());
            // A creep that does not look gets a maximum of 0: it gains no new target but keeps the
            // held ones that still qualify.
            bool looks = unit->getType() != UnitType::creep || creepsLook;
            std::size_t max = looks ? std::size_t(unit->getMaxTargets()) : 0;
            std::vector<Unit*> suitable;
            for (const IntrusivePtr<Unit>& other : board->getUnits())
                if (std::find(targets.begin(), targets.end(), other.get()) == targets.end() &&
                    GameBoard::checkAvailableTarget(other.get(), unit.get()))
                    suitable.push_back(other.get());
            if (!unit->getIsRandomTarget()) {
                for (std::size_t i = 0; i < suitable.size() && targets.size() < max; ++i)
                    targets.push_back(suitable[i]);
            } else if (targets.size() < max) {
                // One number is drawn per place filled, taken modulo the candidates left, and the
                // pick is erased so it cannot come twice. The board has to draw as often and in
                // the same unit order, or the choices of later units would drift apart. A unit
                // with no free place draws nothing.
                while (!suitable.empty() && targets.size() < max) {
                    std::size_t pick = std::size_t(lrand48()) % suitable.size();
                    targets.push_back(suitable[pick]);
                    suitable.erase(suitable.begin() + long(pick));
                }
            }
            chosen.push_back(targets);
        }
        return chosen;
    }
};

TEST_F(NearbySearchTest, TargetChoiceEqualsTheWalkOverEveryUnit) {
    crowd(600);
    for (int round = 0; round < 4; ++round) {
        // Seeded here and again before the board's pass, so both draw the same numbers. Later
        // rounds matter as well, since units then start with targets from the round before.
        srand48(100 + round);
        std::vector<std::vector<Unit*>> expected = bruteForceTargets();
        srand48(100 + round);
        // Read after the plain walk, so the distances tested there stay out of the difference.
        std::uint64_t before = GameBoard::distanceTestCount();
        board->refreshTargetsForTowers();
        std::uint64_t tests = GameBoard::distanceTestCount() - before;
        std::size_t withTargets = 0;
        for (std::size_t i = 0; i < board->getUnits().size(); ++i) {
            std::vector<Unit*> got;
            for (const IntrusivePtr<Unit>& target : board->getUnits()[i]->getTargets())
                got.push_back(target.get());
            ASSERT_EQ(got, expected[i]) << "unit " << i << " in round " << round;
            withTargets += !got.empty();
        }
        // Guards against an empty success: two passes that find nothing would also be equal.
        EXPECT_GT(withTargets, 50u);
        // About 86 towers: the walk over every unit would test some 50,000 distances.
        EXPECT_LT(tests, 20000u);
        // Some targets die or walk away between rounds.
        for (std::size_t i = round; i < board->getUnits().size(); i += 9) {
            // Every ninth unit changes, starting at the round's number: in round 0, unit 9 dies
            // and unit 18 moves. The next round must then drop some held targets and fill their
            // places.
            Unit* unit = board->getUnits()[i].get();
            if (i % 2)
                unit->setCurrentHealth(0);
            else
                unit->setPosition(unit->getPosition() + engine::Vec2{35, -20});
        }
    }
}

// Creeps looking for the few heroes among them, some heroes far off or at no number.
TEST_F(NearbySearchTest, CreepsChooseAmongAFewHeroesAsTheWalkOverEveryUnitDoes) {
    writeUnit("guard", unitXml("type=\"unit\" unittype=\"hero\" health=\"10\" phisics_bodyradius=\"12\"", "",
                               kAllAngles));
    writeUnit("brawler",
              unitXml("type=\"unit\" unittype=\"creep\" health=\"10\" radius=\"40\" maxtargets=\"2\" "
                      "phisics_bodyradius=\"8\"",
                      "", kAllAngles));
    crowd(400);
    for (int i = 0; i < 200; ++i)
        place("brawler", {400 + float(drand48() * 500 - 250), 300 + float(drand48() * 300 - 150)});
    for (int i = 0; i < 12; ++i)
        place("guard", i == 5   ? engine::Vec2(std::nanf(""), 0)
                       : i == 7 ? engine::Vec2(9e5f, 9e5f)
                                : engine::Vec2(150 + float(i) * 45, 200 + float(i % 4) * 60));
    for (int round = 0; round < 3; ++round) {
        srand48(200 + round);
        // Heroes are on the board here, so creeps look for targets and the plain walk must let
        // them.
        std::vector<std::vector<Unit*>> expected = bruteForceTargets(true);
        srand48(200 + round);
        board->refreshTargetsForTowers();
        std::size_t creepsWithHeroes = 0;
        for (std::size_t i = 0; i < board->getUnits().size(); ++i) {
            std::vector<Unit*> got;
            for (const IntrusivePtr<Unit>& target : board->getUnits()[i]->getTargets())
                got.push_back(target.get());
            ASSERT_EQ(got, expected[i]) << "unit " << i << " in round " << round;
            creepsWithHeroes += board->getUnits()[i]->getType() == UnitType::creep && !got.empty();
        }
        EXPECT_GT(creepsWithHeroes, 10u);
        // Moving the heroes makes creeps lose some and reach others in the next round. The one
        // without a numeric position is left as it is.
        for (const IntrusivePtr<Unit>& unit : board->getUnits())
            if (unit->getType() == UnitType::hero && std::isfinite(unit->getPosition().x))
                unit->setPosition(unit->getPosition() + engine::Vec2{30, -25});
    }
}

TEST_F(NearbySearchTest, CollisionPushesEqualThoseOfTestingEveryLaterUnit) {
    crowd(500);
    // A walking unit is not pushed.
    Unit* walker = board->getUnits()[1].get();
    // Unit 1 is a small one, the kind with a state machine. The assertion after move() matters: if
    // the unit stood still, the rule that walkers are left out would go untested.
    walker->getMover().setRoute({{0, 0}, {900, 0}});
    walker->move();
    ASSERT_TRUE(walker->isState(MachineUnit::state_move));
    for (int round = 0; round < 3; ++round) {
        // The walk: each standing unit against every later one, from the position its turn starts at.
        std::vector<Unit*> standing;
        std::vector<engine::Vec2> at, expected;
        for (const IntrusivePtr<Unit>& unit : board->getUnits()) {
            if (unit->isState(MachineUnit::state_move)) continue;
            standing.push_back(unit.get());
            at.push_back(unit->getPosition());
        }
        expected = at;
        const std::vector<engine::Vec2> start = at;
        float k = 2 * kFrame;
        for (std::size_t i = 0; i < standing.size(); ++i) {
            // The start position stays fixed through the unit's turn, so with several contacts the
            // last one decides where it ends; the pushes do not add up. The later partners do
            // accumulate: at[j] moves at once, and both the following distance tests and that
            // unit's own turn start from there.
            engine::Vec2 from = at[i];
            for (std::size_t j = i + 1; j < standing.size(); ++j) {
                // Bodies touch at nine tenths of their summed radii: two large ones at 72, two
                // small ones at 7.2.
                float r =
                    0.9f * standing[i]->getPhisicsBodyRadius() + 0.9f * standing[j]->getPhisicsBodyRadius();
                if (!GameBoard::checkRadiusByEllipse(from, at[j], r)) continue;
                engine::Vec2 delta = from - at[j];
                expected[i] = from + delta * k * (1 - standing[i]->getPhisicsDamping());
                at[j] = at[j] - delta * k * (1 - standing[j]->getPhisicsDamping());
                expected[j] = at[j];
            }
        }
        std::uint64_t before = GameBoard::distanceTestCount();
        board->resolveUnitsCollisitions(kFrame);
        // With 500 standing units the limit is 31,250 tests, against 124,750 for testing each one
        // with all later ones.
        EXPECT_LT(GameBoard::distanceTestCount() - before, standing.size() * standing.size() / 8);
        std::size_t moved = 0;
        for (std::size_t i = 0; i < standing.size(); ++i) {
            engine::Vec2 position = standing[i]->getPosition();
            EXPECT_NE(standing[i], walker);
            // NaN does not equal itself, so this unit needs its own check. The others are compared
            // exactly, without tolerance, so the board has to apply the pushes in the same order
            // as the walk above.
            if (std::isnan(expected[i].x)) {
                EXPECT_TRUE(std::isnan(position.x));
                continue;
            }
            ASSERT_EQ(position, expected[i]) << "unit " << i << " in round " << round;
            moved += !(position == start[i]);
        }
        // Makes sure the crowd was dense enough for the comparison to cover real pushes.
        EXPECT_GT(moved, 100u);
    }
}

// A board cleared for a restart breaks the links between its units, which point both ways, so
// that a tower and its target do not keep each other alive.
TEST_F(TargetChoiceTest, ClearingTheBoardLetsItsUnitsGoOfEachOther) {
    // These pointers share ownership, so both units outlive the clearing and the tower can still
    // be asked for its targets. With plain pointers the last check could read a destroyed unit.
    IntrusivePtr<Unit> tower(place("chooser", {0, 0}));
    IntrusivePtr<Unit> prey(place("prey", {10, 0}));
    board->refreshTargetsForTowers();
    ASSERT_EQ(tower->getTargets().size(), 1u);
    board->clear();
    EXPECT_TRUE(tower->getTargets().empty());
}
