#pragma once

#include <functional>
#include <map>
#include <string_view>

#include "app/core/DeInt.h"
#include "app/core/ObServer.h"
#include "app/core/Singlton.h"

// Every money-like counter of the game by kind: 0 battle gold, 1 crystals, 2 battle health,
// 3 fuel, 4 fuel refill timer, 5 stars of normal levels, 6 tickets, 7 game score, 13 stars of hard
// levels (10 to 12: the opponent's gold, health and score in a duel). Observers of a kind hear
// every change, also one by 0. Main thread only.
class ScoreCounter : public Singlton<ScoreCounter> {
public:
    enum Kind : int {
        kGold = 0,
        kCrystals = 1,
        kHealth = 2,
        kFuel = 3,
        kFuelTimer = 4,
        kStars = 5,
        kTickets = 6,
        kGameScore = 7,
        kOpponentGold = 10,
        kOpponentHealth = 11,
        kOpponentScore = 12,
        kStarsHard = 13,
    };
    using Observer = ObServer<ScoreCounter, std::function<void(int)>>;

    int getMoney(int kind) const;
    // With save, the user data keeps the value under "scores_<kind>" (saved at once for crystals).
    void addMoney(int kind, int delta, bool save);
    void setMoney(int kind, int value, bool save);
    // Fuel costs nothing during the free-play period; spent crystals are reported and counted.
    void subMoney(int kind, int amount, bool save, std::string_view reason);
    Observer& observer(int kind) { return observers_[kind]; }

    // Reads the saved counters again, as a start of the game does (tests restart with it).
    void restart();

protected:
    void onCreate() override;

private:
    void change(int kind, int delta, bool save);

    std::map<int, DeInt> counters_;
    std::map<int, Observer> observers_;
};
