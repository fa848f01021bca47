#include <gtest/gtest.h>

#include "battle/units/UnitType.h"
#include "battle_ui/layer/AutoPlayer.h"
#include "tests/support/BattleScreenFixture.h"

namespace {

class AutoPlayerTest : public BattleScreenTest {
protected:
    void TearDown() override {
        AutoPlayer::stop();
        BattleScreenTest::TearDown();
    }
};

}  // namespace

// It waits for the battle, starts the waves, builds the deck's first tower card on the place
// nearest the map's "base_point" flag, and once the battle is over reports its end once.
TEST_F(AutoPlayerTest, PlaysTheLevelOnScreenToItsEnd) {
    int finished = 0;
    AutoPlayer* player = AutoPlayer::start(1, [&] { ++finished; });
    EXPECT_EQ(player->getState(), AutoPlayer::State::waitLoading);
    open(1);
    seconds(4);
    EXPECT_EQ(player->getState(), AutoPlayer::State::play);
    EXPECT_TRUE(layer()->hasWavesStarted());
    Unit* first = nullptr;
    for (const IntrusivePtr<Unit>& unit : board()->getUnits())
        if (unit->getType() & UnitType::tower) first = first ? first : unit.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), (engine::Vec2{960, 370}));
    EXPECT_EQ(first->getName(), "tower_gunman");
    board()->finishGame();
    seconds(5);
    EXPECT_EQ(player->getState(), AutoPlayer::State::done);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(player->getLevelIndex(), 1);
}
