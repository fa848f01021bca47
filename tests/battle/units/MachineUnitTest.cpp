/*
 * Checks the state machine that units share, first through fire bursts, then through dying,
 * healing, scoring and turn events. BurstTest keeps a tower next to a creep, steps time in fixed
 * frames and notes the frame of each hit, so a burst reads as a list of frame numbers. The other
 * tests write a small description for one case and look at the resulting state, the board's lists
 * and score, or a counter raised by the unit's events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BattleFixture.h"

namespace {

// A tower beside a creep that never dies; frames of an eighth of a second.
class BurstTest : public BattleTest {
protected:
    // An eighth is exact in binary, so the summed frame times carry no rounding error and the
    // frame numbers in the tests are exact.
    static constexpr float kStep = 0.125f;

    void make(float delay, int volume, std::string_view towerAttributes = "") {
        // The 10 seconds of charging outlast the runs of the tests that call this, so a second
        // burst cannot mix in.
        writeUnit("burst_tower",
                  unitXml("type=\"unit\" unittype=\"tower\" radius=\"100\" " + std::string(towerAttributes),
                          "damage=\"1\"", kAllAngles + towerMachine(delay, volume, 10)));
        writeUnit("burst_creep",
                  unitXml("type=\"unit\" unittype=\"creep\" health=\"100000\"", "", kAllAngles));
        tower = place("burst_tower", {0, 0});
        Unit* creep = place("burst_creep", {40, 0});
        // Frames are counted from 1, as run raises the number before each step.
        creep->observerDamage().add(1, [this](float, int) { shots.push_back(frame_); });
    }
    void run(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame_;
            frame(kStep);
        }
    }
    Unit* tower = nullptr;
    std::vector<int> shots;

private:
    int frame_ = 0;
};

TEST_F(BurstTest, ABurstStartsAtOnceAndShotsFollowOneDelayApart) {
    make(0.5f, 3);
    // The shot on frame 4 comes when 4 times 0.125 reaches 0.5, and the next one 4 frames on. The
    // charge event falls due on frame 12 and the state changes on frame 13.
    run(12);
    // Seen and first shot on frame 1, whose time already counts against the delay; the later
    // shots are one delay apart.
    EXPECT_EQ(shots, (std::vector<int>{1, 4, 8}));
    EXPECT_TRUE(tower->isState(MachineUnit::state_readyfire));
    run(1);
    // "charge" came one delay after the last shot.
    EXPECT_TRUE(tower->isState(MachineUnit::state_charging));
}

TEST_F(BurstTest, AnEmptyBurstChargesAtOnce) {
    make(0.5f, 0);
    run(2);
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(tower->isState(MachineUnit::state_charging));
}

TEST_F(BurstTest, AFrameLongerThanTheDelayFiresOneShot) {
    // Two whole delays of 0.05 fit in one frame of 0.125, yet a frame fires once and the time left
    // over brings no extra shots.
    make(0.05f, 4);
    run(3);
    EXPECT_EQ(shots, (std::vector<int>{1, 2, 3}));
}

TEST_F(BurstTest, ChargingRefillsTheBurst) {
    writeUnit("burst_tower", unitXml("type=\"unit\" unittype=\"tower\" radius=\"100\"", "damage=\"1\"",
                                     kAllAngles + towerMachine(0.25f, 2, 0.5f)));
    writeUnit("burst_creep", unitXml("type=\"unit\" unittype=\"creep\" health=\"1000\"", "", kAllAngles));
    tower = place("burst_tower", {0, 0});
    Unit* creep = place("burst_creep", {40, 0});
    run(24);
    // Two shots per 0.5 s burst and 0.5 s of charging: three bursts in 3 s.
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), 1000 - 6);
}

TEST_F(BattleTest, PushEventCallbacksComeFromTheDescription) {
    writeUnit("pusher", unitXml("type=\"unit\"", "", towerMachine(1, 1)));
    IntrusivePtr<Unit> unit = board->buildCreep("pusher");
    NodeExt::Callback callback = unit->get_callback_by_description("push_event:seetarget");
    ASSERT_TRUE(callback);
    EXPECT_FALSE(unit->get_callback_by_description("push_event:fly"));
    EXPECT_FALSE(unit->get_callback_by_description("close"));
    // The callback only queues the event; the state changes in the update, which takes it even
    // with no time passed.
    callback(nullptr);
    unit->MachineUnit::update(0);
    EXPECT_TRUE(unit->isState(MachineUnit::state_readyfire));
}

TEST_F(BattleTest, AKindWithNoWayOutOfDeathStaysDying) {
    writeUnit("stuck",
              unitXml("type=\"unit\" unittype=\"creep\" health=\"5\"", "",
                      "<machine_unit start_state=\"stop\"><params><state_death duration=\"0.1\"/></params>"
                      "<transitions><stop die=\"death\"/></transitions></machine_unit>"));
    Unit* creep = place("stuck", {0, 0});
    EXPECT_FALSE(creep->leavesDeath());
    creep->setCurrentHealth(0);
    // One second is ten times the 0.1 second of death, so it is the lack of a transition out of
    // death that keeps the creep there.
    frames(60);
    EXPECT_TRUE(creep->isState(MachineUnit::state_death));
    EXPECT_EQ(board->getDyingUnits().size(), 1u);
}

TEST_F(BattleTest, AUnitHealedWhileDyingReturnsToTheBoard) {
    writeUnit("phoenix", unitXml("type=\"unit\" unittype=\"creep\" health=\"5\"", "", creepMachine(1)));
    Unit* creep = place("phoenix", {0, 0});
    creep->setCurrentHealth(0);
    frames(2);
    ASSERT_EQ(board->getDyingUnits().size(), 1u);
    creep->setCurrentHealth(3);
    frames(1);
    EXPECT_TRUE(board->getDyingUnits().empty());
    ASSERT_EQ(board->getUnits().size(), 1u);
    EXPECT_EQ(board->getUnits()[0].get(), creep);
}

// A killed creep's gold and score reach the board; a kill by a level-2 tower divides by three.
TEST_F(BattleTest, KillsPayTheCreepsScore) {
    writeUnit("scorer",
              unitXml("type=\"unit\" unittype=\"tower\" radius=\"100\"", "damage=\"1000\"", kAllAngles));
    writeUnit("victim", unitXml("type=\"unit\" unittype=\"creep\" health=\"300\"", "", creepMachine(0.1f)));
    Unit* tower = place("scorer", {0, 0});
    // Level 2 gives a divisor of 3, so 300 health times 3 over 3 pays 300.
    tower->setLevel(2);
    Unit* creep = place("victim", {30, 0});
    creep->setCost(7);
    creep->applyDamage(tower, 0, 1, false);
    frames(20);
    EXPECT_EQ(board->gold, 7);
    EXPECT_EQ(board->getScore(), 300u);
    EXPECT_EQ(board->getCreepsKilled(), 1);

    // One more than the largest 32-bit level wraps round to 0, which cannot be a divisor; the
    // expected score is then the undivided 900.
    tower->setLevel(0xFFFFFFFFu);
    IntrusivePtr<Unit> other = board->buildCreep("victim");
    other->setCurrentDamager(tower);
    EXPECT_EQ(board->getScoreForUnit(other.get()), 300u * 3);
}

}  // namespace

namespace {

// Turn events count into the unit's gear count: "turn_45" adds 1, "on_rotate45" adds 100.
std::string turnEvents(bool withTurn) {
    std::string events = "<events>";
    if (withTurn)
        events +=
            "<list name=\"turn_45\"><setproperty property=\"addgenerate_gears_count\" value=\"1\"/></list>";
    return events +
           "<list name=\"on_rotate45\"><setproperty property=\"addgenerate_gears_count\" "
           "value=\"100\"/></list></events>";
}

// No transitions at all, so the unit stays in the state it starts in.
std::string startIn(std::string_view state) {
    return "<machine_unit start_state=\"" + std::string(state) + "\"/>";
}

TEST_F(BattleTest, TurnEventsNameTheStateTheyHappenIn) {
    writeUnit("turn_target", unitXml("type=\"unit\" unittype=\"creep\""));
    Unit* target = place("turn_target", {0, 100});
    auto turnedGears = [&](std::string_view state, bool withTurn, std::string_view attributes) {
        writeUnit("turner", unitXml("type=\"unit\" " + std::string(attributes), "",
                                    startIn(state) + turnEvents(withTurn)));
        IntrusivePtr<Unit> unit = board->buildCreep("turner");
        // 45 is the only angle allowed, so a turn towards the target can only raise the events for
        // 45.
        unit->getMover().setAllowAngles({45});
        unit->capture_targets({IntrusivePtr<Unit>(target)});
        unit->turn();
        return unit->getGenerateGears();
    };
    EXPECT_EQ(turnedGears("readyfire", true, "unittype=\"tower\""), 1);
    EXPECT_EQ(turnedGears("stop", true, "unittype=\"tower\""), 1);
    // turn_45 is there but sleep does not use it, so on_rotate45 runs; the next line gets the same
    // 100 because turn_45 is missing.
    EXPECT_EQ(turnedGears("sleep", true, "unittype=\"tower\""), 100);
    EXPECT_EQ(turnedGears("readyfire", false, "unittype=\"tower\""), 100);
    // A creep that stands still does not turn.
    EXPECT_EQ(turnedGears("stop", true, "unittype=\"creep\" velocity=\"0\""), 0);
    EXPECT_EQ(turnedGears("stop", true, "unittype=\"creep\" velocity=\"10\""), 1);
}

}  // namespace
