/*
 * Checks how a tower chooses its targets, in small scenes with known answers. Each test places
 * units from the descriptions written in SetUp(), then either lets refreshTargetsForTowers() fill
 * the towers' target lists or asks the static checks about a single pair. The order of the place()
 * calls matters, because units placed earlier are preferred.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/BattleFixture.h"

namespace {

class TargetChoiceTest : public BattleTest {
protected:
    // Googletest calls just the most derived SetUp, so the base one has to be called by hand.
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("chooser", unitXml("type=\"unit\" unittype=\"tower\" radius=\"100\" maxtargets=\"2\"", "",
                                     kAllAngles));
        writeUnit("prey", unitXml("type=\"unit\" unittype=\"creep\" health=\"10\"", "", kAllAngles));
    }
};

// With room for two, the units at 90 and 10 win over the one at 5 because they were placed first.
// Once the first has moved to 300, the second moves up to slot 0 and the unit at 5 fills slot 1.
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
    EXPECT_EQ(board->findNearestTarget(tower), nearer);
    (void)outside;
}

TEST_F(TargetChoiceTest, TheRangeIsAnEllipseAndTheDeadAreNoTargets) {
    Unit* tower = place("chooser", {0, 0});
    Unit* dead = place("prey", {20, 0});
    dead->setCurrentHealth(0);
    // Reach 100 + 10 + 10: straight up it counts the isometric factor (1 without configuration).
    Unit* above = place("prey", {0, 119});
    EXPECT_FALSE(GameBoard::checkAvailableTarget(dead, tower));
    EXPECT_TRUE(GameBoard::checkAvailableTarget(above, tower));
    EXPECT_FALSE(GameBoard::checkAvailableTarget(tower, tower));
    EXPECT_FALSE(GameBoard::checkAvailableTarget(tower, above));
    tower->getMover().setAllowAngles({});
    EXPECT_FALSE(GameBoard::checkAvailableTarget(above, tower));
}

TEST_F(TargetChoiceTest, DirectionArcsWrapAroundTheCircle) {
    Unit* tower = place("chooser", {0, 0});
    Unit* right = place("prey", {50, 0});
    Unit* upRight = place("prey", {50, -50});
    // The arc is 350 plus or minus 20, so its upper end of 370 means 10 degrees past zero.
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
        // Targets stick, so the list is emptied to force a fresh draw each round; repeating it
        // makes a lucky pick of the right unit unlikely to hide a wrong candidate.
        tower->capture_targets({});
        board->refreshTargetsForTowers();
        ASSERT_EQ(tower->getTargets().size(), 1u);
        EXPECT_EQ(tower->getTargets()[0].get(), only);
    }
    EXPECT_EQ(board->findRandomTarget(tower), only);
}

}  // namespace
