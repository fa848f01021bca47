/*
 * Steps progress actions on one entered timer through quarter-second turns of the Director's main
 * loop and compares the percentage read after each turn.
 */
#include <gtest/gtest.h>

#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ProgressTimer.h"

using namespace engine;

namespace {

class ProgressActionTest : public testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        timer = ProgressTimer::create();
        timer->onEnter();
    }
    void TearDown() override {
        timer.reset();
        Director::instance().reset();
    }
    std::vector<float> run(Action* action, int frames) {
        timer->runAction(action);
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            Director::instance().mainLoop(0.25f);
            seen.push_back(timer->getPercentage());
        }
        return seen;
    }
    RefPtr<ProgressTimer> timer;
};

}  // namespace

TEST_F(ProgressActionTest, ProgressToStartsFromTheCurrentPercentage) {
    timer->setPercentage(20);
    // One second is four steps of (100 - 20) / 4 = 20. The first frame only applies the start
    // value, and the sixth shows that the end value holds.
    EXPECT_EQ(run(ProgressTo::create(1, 100), 6), (std::vector<float>{20, 40, 60, 80, 100, 100}));
}

TEST_F(ProgressActionTest, ProgressFromToIgnoresTheCurrentPercentageAndReverses) {
    timer->setPercentage(70);
    RefPtr<ProgressFromTo> cooldown = ProgressFromTo::create(0.5f, 100, 0);
    EXPECT_EQ(run(cooldown.get(), 3), (std::vector<float>{100, 50, 0}));
    EXPECT_EQ(run(cooldown->reverse(), 3), (std::vector<float>{0, 50, 100}));
    // The reversed run came from a separate action, so a clone of the original still goes from 100
    // down to 0.
    EXPECT_EQ(run(cooldown->clone(), 3), (std::vector<float>{100, 50, 0}));
}

TEST_F(ProgressActionTest, OtherNodesAreLeftAlone) {
    auto plain = makeRef<Node>();
    plain->onEnter();
    plain->runAction(ProgressTo::create(1, 50));
    // The first turn starts the action at time 0; the second carries it past its one second, so it
    // must be gone.
    Director::instance().mainLoop(2);
    Director::instance().mainLoop(2);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}
