/*
 * Checks the table of level prices, rewards and bets, and the money counters it works on. SetUp
 * writes a levels file and two map files, then loads them into the shared LevelParams. Starting a
 * level takes its price from ScoreCounter, and finishing one adds rewards there. Loading UserData
 * again shows which balances and obtained rewards were kept. The counters are shared, so tests set
 * the balances they rely on first.
 */
#include <gtest/gtest.h>

#include "battle/level/LevelParams.h"
#include "battle/score/RewardScore.h"
#include "framework/core/Factory.h"
#include "support/BattleFixture.h"
#include "support/UserDataFixture.h"

namespace {

class LevelParamsTest : public BattleDataTest {
protected:
    void SetUp() override {
        BattleDataTest::SetUp();
        // The factory must know the reward type before the table is loaded, as the rewards are
        // named there by type.
        Factory::shared().book<RewardScore>("rewardscore");
        write("ini/maps/levels.xml", R"(<levels>
  <level_1><pay value="5" score="fuel"/><reward>
    <r type="rewardscore" score="crystall" count="10"/>
    <r type="rewardscore" score="fuel" count="2"/>
    <r type="rewardscore" score="ticket" count="1"/></reward></level_1>
  <level_2><pay value="7" score="nothing"/></level_2>
  <level_4><pay value="9" score="gold"/></level_4>
  <level_1_hard><pay value="3" score="gold"/><reward><r type="rewardscore" score="crystall" count="4"/></reward></level_1_hard>
  <survival rewardeverywaves="5"/>
  <multiplayer_bets><bet type="ticket" cost="1" reward="2"/><bet type="gold" cost="10" reward="18"/></multiplayer_bets>
</levels>)");
        write("ini/maps/map0.xml", R"(<map><normal healths="20" startscore="300"/>
  <waves><wave/><wave/><wave/></waves><waves_hard><wave/></waves_hard></map>)");
        write("ini/maps/map0_hard.xml",
              R"(<map healths="10" startscore="150"><waves/><waves_hard><wave/><wave/></waves_hard></map>)");
        params().loadLevelParams();
    }
    static LevelParams& params() { return LevelParams::shared(); }
    static ScoreCounter& money() { return ScoreCounter::shared(); }
    static int granted(const LevelParams::LevelReward& list) {
        int count = 0;
        // The list keeps a place for each reward, and a null stands for one not given, so its size
        // does not tell how many were granted.
        for (const auto& reward : list.rewards) count += reward != nullptr;
        return count;
    }
};

TEST_F(LevelParamsTest, TheTableGivesPricesInfosAndBets) {
    EXPECT_EQ(params().getLevelsCount(GameMode::normal), 2);  // level_4 follows a gap
    EXPECT_EQ(params().getLevelsCount(GameMode::hard), 1);
    EXPECT_EQ(params().getLevelPay(0, GameMode::normal).kind, ScoreCounter::kFuel);
    EXPECT_EQ(params().getLevelPay(0, GameMode::normal).amount, 5);
    // A price kind that names neither currency keeps the kind read before it.
    EXPECT_EQ(params().getLevelPay(1, GameMode::normal).kind, ScoreCounter::kFuel);
    LevelParams::LevelInfo normal = params().getLevelInfo(0, GameMode::normal);
    // Normal mode counts the three entries in waves and not the one in waves_hard; health and gold
    // come from the normal element.
    EXPECT_EQ(normal.waves, 3);
    EXPECT_EQ(normal.health, 20);
    EXPECT_EQ(normal.gold, 300);
    // Hard levels count "waves_hard" and read the root without a "hard" element.
    LevelParams::LevelInfo hard = params().getLevelInfo(0, GameMode::hard);
    EXPECT_EQ(hard.waves, 2);
    EXPECT_EQ(hard.health, 10);
    EXPECT_EQ(hard.gold, 150);
    ASSERT_EQ(params().getMultiplayerBetsCount(), 2);
    EXPECT_EQ(params().getMultiplayerBet(0).kind, ScoreCounter::kTickets);
    EXPECT_EQ(params().getMultiplayerBet(1).reward, 18);
}

TEST_F(LevelParamsTest, MissingModesAndLevelsGiveZeroValues) {
    // Neither survival nor multiplayer has level entries in the table. Level 2 is the first past
    // the count of 2, and -1 and 5 lie outside as well.
    for (auto [level, mode] : {std::pair{0, GameMode::survival},
                               {0, GameMode::multiplayer},
                               {2, GameMode::normal},
                               {-1, GameMode::normal},
                               {5, GameMode::hard}}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(params().getLevelPay(level, mode).kind, ScoreCounter::kCrystals);
        EXPECT_EQ(params().getLevelPay(level, mode).amount, 0);
        EXPECT_TRUE(params().getLevelReward(level, mode, false).rewards.empty());
        LevelParams::LevelInfo info = params().getLevelInfo(level, mode);
        EXPECT_EQ(info.waves + info.health + info.gold, 0);
    }
    LevelParams::Bet past = params().getMultiplayerBet(2);
    EXPECT_EQ(past.kind + past.cost + past.reward, 0);
    int crystals = money().getMoney(ScoreCounter::kCrystals);
    params().onLevelStarted(0, GameMode::survival);
    EXPECT_EQ(money().getMoney(ScoreCounter::kCrystals), crystals);
}

TEST_F(LevelParamsTest, TheEntryPriceFallsBackToCrystalsAndIsFreeDuringFreePlay) {
    money().setMoney(ScoreCounter::kFuel, 3, true);
    money().setMoney(ScoreCounter::kCrystals, 20, true);
    // 3 fuel cannot pay the price of 5, so the whole 5 comes from crystals, 20 to 15, and the fuel
    // is not partly spent.
    params().onLevelStarted(0, GameMode::normal);
    EXPECT_EQ(money().getMoney(ScoreCounter::kFuel), 3);
    EXPECT_EQ(money().getMoney(ScoreCounter::kCrystals), 15);
    // With free play on, the same start leaves the crystals at 15.
    UserData::shared().setFreeUntil(1);
    params().onLevelStarted(0, GameMode::normal);
    EXPECT_EQ(money().getMoney(ScoreCounter::kCrystals), 15);
}

TEST_F(LevelParamsTest, RewardsAreGrantedOnceByStarsOrSurvivalWaves) {
    money().setMoney(ScoreCounter::kCrystals, 0, true);
    // Two stars give the first two rewards, 10 crystals and 2 fuel. Three stars later add just the
    // ticket, the third reward, as the others are already obtained.
    EXPECT_EQ(granted(params().onLevelFinished(0, 2, GameMode::normal)), 2);
    EXPECT_EQ(money().getMoney(ScoreCounter::kCrystals), 10);
    EXPECT_EQ(money().getMoney(ScoreCounter::kFuel), 2);
    LevelParams::LevelReward later = params().onLevelFinished(0, 3, GameMode::normal);
    EXPECT_EQ(granted(later), 1);
    EXPECT_NE(later.rewards[2], nullptr);
    EXPECT_EQ(money().getMoney(ScoreCounter::kTickets), 1);
    // With true the query leaves out rewards already obtained, so nothing remains; with false it
    // lists the three whatever was granted.
    EXPECT_EQ(granted(params().getLevelReward(0, GameMode::normal, true)), 0);
    EXPECT_EQ(granted(params().getLevelReward(0, GameMode::normal, false)), 3);
    // The obtained flags outlive a restart.
    UserData::shared().load();
    EXPECT_EQ(granted(params().getLevelReward(0, GameMode::normal, true)), 0);
}

TEST_F(LevelParamsTest, ScoreCountersTellObserversAndKeepPersistentKinds) {
    std::vector<int> heard;
    money().observer(ScoreCounter::kGold).add(1, [&](int value) { heard.push_back(value); });
    money().addMoney(ScoreCounter::kGold, 50, false);
    money().setMoney(ScoreCounter::kGold, 50, false);
    money().subMoney(ScoreCounter::kGold, 20, false, "test");
    money().observer(ScoreCounter::kGold).remove(1);
    // The observer hears a set to the value already there as well, so 50 comes twice.
    EXPECT_EQ(heard, (std::vector<int>{50, 50, 30}));
    money().setMoney(ScoreCounter::kCrystals, 42, true);
    money().setMoney(ScoreCounter::kFuel, 0, true);
    money().subMoney(ScoreCounter::kCrystals, 2, true, "shop");
    // After the reload and restart crystals come back as 42 - 2 = 40, while gold, changed with
    // false each time, starts again at 0 instead of 30.
    UserData::shared().load();
    money().restart();
    EXPECT_EQ(money().getMoney(ScoreCounter::kCrystals), 40);
    EXPECT_EQ(money().getMoney(ScoreCounter::kGold), 0);
}

TEST_F(LevelParamsTest, TheFirstRunGrantsTheStartingCrystalsOnce) {
    ScopedConfig config{{"start_crystals_count", "25"}};
    // Without the flag and the stored score, the restart below acts as a first run and grants the
    // configured 25.
    UserData::shared().remove("ScoreCounter_obtained_start_score");
    UserData::shared().remove("scores_1");
    money().restart();
    EXPECT_EQ(money().getMoney(ScoreCounter::kCrystals), 25);
    UserData::shared().load();
    // The flag has survived the reload, so a second restart keeps 25 instead of granting another
    // 25.
    money().restart();
    EXPECT_EQ(money().getMoney(ScoreCounter::kCrystals), 25);
}

}  // namespace
