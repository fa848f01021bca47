#pragma once

#include <map>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Singlton.h"
#include "battle/level/GameMode.h"
#include "battle/score/Reward.h"

// The level table, "ini/maps/levels.xml": what each normal and hard level costs to enter, what it
// grants for stars, the summary of its map, the survival reward step and the duel stakes. A
// look-up for a mode or level the table lacks gives the zero price (crystals, 0), no rewards and a
// zero summary, so no caller has to guard it. Main thread only.
class LevelParams : public Singlton<LevelParams> {
public:
    static constexpr const char* kFile = "ini/maps/levels.xml";

    struct LevelPay {
        int kind = 1;
        int amount = 0;
    };
    // Entry i is null once granted or when not to be granted.
    struct LevelReward {
        std::vector<IntrusivePtr<Reward>> rewards;
    };
    struct LevelInfo {
        int waves = 0;
        int health = 0;
        int gold = 0;
    };
    struct Bet {
        int kind = 0;
        int cost = 0;
        int reward = 0;
    };

    LevelPay getLevelPay(int level, GameMode mode) const;
    LevelReward getLevelReward(int level, GameMode mode, bool onlyNotObtained) const;
    int getLevelsCount(GameMode mode) const;
    LevelInfo getLevelInfo(int level, GameMode mode) const;
    int getMultiplayerBetsCount() const { return int(bets_.size()); }
    // A zero bet past the end.
    Bet getMultiplayerBet(int index) const;
    int getRewardEveryWaves() const { return rewardEveryWaves_; }
    int getPayForMultiplayer() const { return payForMultiplayer_; }
    void setPayForMultiplayer(int amount) { payForMultiplayer_ = amount; }

    // Takes the level's price: from crystals when the player lacks the price's kind, nothing
    // during the free-play period.
    void onLevelStarted(int level, GameMode mode);
    // Grants, once each, the rewards the result reaches (value: stars, or waves in survival);
    // returns the granted ones (the others null).
    LevelReward onLevelFinished(int level, int value, GameMode mode);

    // Reads the table again from the current content.
    void loadLevelParams();

protected:
    void onCreate() override { loadLevelParams(); }

private:
    template <class T>
    static const T* entry(const std::map<GameMode, std::vector<T>>& table, int level, GameMode mode);
    static LevelInfo parceLevel(int index, GameMode mode);

    std::map<GameMode, std::vector<LevelPay>> prices_;
    std::map<GameMode, std::vector<LevelReward>> rewards_;
    std::map<GameMode, std::vector<LevelInfo>> infos_;
    std::vector<Bet> bets_;
    int payForMultiplayer_ = 0;
    int rewardEveryWaves_ = 5;
};
