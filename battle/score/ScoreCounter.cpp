/*
 * Holds the money-like counters in memory and mirrors them into the user data. Adding, setting and
 * subtracting all go through change(), which updates the counter, tells that kind's observers and,
 * on request, writes the value. restart() refills the counters from the saved values and grants
 * the starting crystals once.
 */
#include "battle/score/ScoreCounter.h"

#include <string>

#include "app/services/Config.h"
#include "app/services/UserData.h"
#include "cards/CardsController.h"
#include "host/AdMob.h"

namespace {

std::string keyOf(int kind) {
    return "scores_" + std::to_string(kind);
}

}  // namespace

void ScoreCounter::onCreate() {
    // The deck grows with the stars of normal levels.
    CardsController::setStarsSource([] { return ScoreCounter::shared().getMoney(kStars); });
    restart();
}

void ScoreCounter::restart() {
    counters_.clear();
    UserData& data = UserData::shared();
    // Kinds above 6 are not read back, so they begin again from 0. A saved value of 0 or less is
    // skipped and its observers hear nothing.
    for (int kind = 0; kind <= 6; ++kind) {
        int saved = data.get<int>(keyOf(kind), 0);
        if (saved > 0) change(kind, saved, false);
    }
    // The flag is stored along with the crystals, so later restarts on the same user data skip the
    // grant.
    if (!data.get<bool>("ScoreCounter_obtained_start_score", false)) {
        change(kCrystals, Config::shared().get<int>("start_crystals_count"), true);
        data.write("ScoreCounter_obtained_start_score", true);
        data.save();
    }
}

int ScoreCounter::getMoney(int kind) const {
    auto found = counters_.find(kind);
    return found == counters_.end() ? 0 : found->second.get();
}

void ScoreCounter::addMoney(int kind, int delta, bool save) {
    change(kind, delta, save);
}

void ScoreCounter::setMoney(int kind, int value, bool save) {
    // Setting is turned into a difference so that it shares change(): with 30 held, setting 50
    // passes 20. Unsigned arithmetic wraps where a signed subtraction could overflow.
    change(kind, int(unsigned(value) - unsigned(getMoney(kind))), save);
}

void ScoreCounter::subMoney(int kind, int amount, bool save, std::string_view reason) {
    UserData& data = UserData::shared();
    if (kind == kFuel && data.isFree()) return;
    change(kind, int(0u - unsigned(amount)), save);
    if (kind == kCrystals) {
        AdMob::sendStatistics("gem_spend", std::string(reason) + "-" + std::to_string(amount));
        data.achievementCounter("sg", amount);
    }
}

void ScoreCounter::change(int kind, int delta, bool save) {
    DeInt& counter = counters_[kind];
    counter += delta;
    int value = counter.get();
    observer(kind).pushevent(value);
    if (save) {
        UserData& data = UserData::shared();
        data.write(keyOf(kind), value);
        if (kind == kCrystals) data.save();
    }
}
