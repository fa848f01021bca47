/*
 * Loads the level table into vectors kept per mode, answers look-ups from them, and charges and
 * rewards the player around a level. Loading fills prices, rewards and map summaries in step, so
 * one zero-based level index fits all three; only normal and hard get entries. Starting a level
 * takes its price from the score counter. Finishing one grants the rewards not yet marked in the
 * user data, then marks them so that a later finish skips them.
 */
#include "battle/level/LevelParams.h"

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "app/services/UserData.h"
#include "battle/score/ScoreCounter.h"
#include "engine/resources/FileUtils.h"

namespace {

// The document keeps its own copy of the buffer, so text may go out of scope here. False also when
// there is no root element.
bool parse(pugi::xml_document& document, std::string_view path) {
    std::string text = engine::FileUtils::shared().readText(path);
    return document.load_buffer(text.data(), text.size()) && document.document_element();
}

// Saved progress depends on this format and on the numeric mode: level 3, hard, reward 0 is
// "levelreward_obtained3_2_0". Changing either makes granted rewards obtainable again.
std::string obtainedKey(int level, GameMode mode, std::size_t index) {
    return "levelreward_obtained" + std::to_string(level) + "_" + std::to_string(int(mode)) + "_" +
           std::to_string(index);
}

// Prices name "fuel" or "gold" (crystals); stakes may also name "ticket".
int kindOfMoneyName(std::string_view name, int previous, bool tickets) {
    if (name == "fuel") return ScoreCounter::kFuel;
    if (name == "gold") return ScoreCounter::kCrystals;
    if (tickets && name == "ticket") return ScoreCounter::kTickets;
    // An unknown or missing name keeps the caller's kind.
    return previous;
}

}  // namespace

void LevelParams::loadLevelParams() {
    // Everything is reset first, so a reload does not append to old entries, and an unreadable
    // file leaves empty tables with the default step. An amount set through setPayForMultiplayer
    // is lost too.
    prices_.clear();
    rewards_.clear();
    infos_.clear();
    bets_.clear();
    payForMultiplayer_ = 0;
    rewardEveryWaves_ = 5;
    pugi::xml_document document;
    if (!parse(document, kFile)) return;
    pugi::xml_node root = document.document_element();
    int kind = ScoreCounter::kCrystals;
    for (GameMode mode : {GameMode::normal, GameMode::hard}) {
        std::string suffix = mode == GameMode::hard ? "_hard" : "";
        // Levels are numbered from 1 without gaps: the first missing number ends the mode, and
        // later ones are not read.
        for (int n = 1;; ++n) {
            pugi::xml_node level = root.child(("level_" + std::to_string(n) + suffix).c_str());
            if (!level) break;
            // Elements count from 1 but map files from 0, so level_1 is summarised from map0.xml.
            infos_[mode].push_back(parceLevel(n - 1, mode));
            pugi::xml_node pay = level.child("pay");
            // The kind carries over from level to level, and from normal into hard, until a price
            // names another.
            kind = kindOfMoneyName(pay.attribute("score").as_string(), kind, false);
            prices_[mode].push_back({kind, pay.attribute("value").as_int(0)});
            LevelReward reward;
            for (pugi::xml_node description : level.child("reward").children())
                reward.rewards.push_back(Reward::loadReward(description));
            rewards_[mode].push_back(std::move(reward));
        }
    }
    rewardEveryWaves_ = root.child("survival").attribute("rewardeverywaves").as_int(rewardEveryWaves_);
    for (pugi::xml_node bet : root.child("multiplayer_bets").children()) {
        bets_.push_back({kindOfMoneyName(bet.attribute("type").as_string(), 0, true),
                         bet.attribute("cost").as_int(0), bet.attribute("reward").as_int(0)});
    }
}

// Opens the level's own map file and keeps just three numbers; an unreadable file gives zeros.
LevelParams::LevelInfo LevelParams::parceLevel(int index, GameMode mode) {
    pugi::xml_document document;
    if (!parse(document, levelMapFile(index, mode))) return {};
    pugi::xml_node root = document.document_element();
    bool hard = mode == GameMode::hard;
    pugi::xml_node params = root.child(hard ? "hard" : "normal");
    // A map without the mode's element has these attributes looked up on its root.
    if (!params) params = root;
    LevelInfo info;
    for ([[maybe_unused]] pugi::xml_node wave : root.child(hard ? "waves_hard" : "waves").children())
        ++info.waves;
    info.health = params.attribute("healths").as_int(0);
    info.gold = params.attribute("startscore").as_int(0);
    return info;
}

// Shared bounds check of the look-ups. The negative test precedes the cast, which would turn -1
// into a huge index. The pointer is into the table, so it must not be kept across a reload.
template <class T>
const T* LevelParams::entry(const std::map<GameMode, std::vector<T>>& table, int level, GameMode mode) {
    auto found = table.find(mode);
    if (found == table.end() || level < 0 || std::size_t(level) >= found->second.size()) return nullptr;
    return &found->second[std::size_t(level)];
}

LevelParams::LevelPay LevelParams::getLevelPay(int level, GameMode mode) const {
    const LevelPay* pay = entry(prices_, level, mode);
    return pay ? *pay : LevelPay{ScoreCounter::kCrystals, 0};
}

LevelParams::LevelReward LevelParams::getLevelReward(int level, GameMode mode, bool onlyNotObtained) const {
    const LevelReward* found = entry(rewards_, level, mode);
    if (!found) return {};
    // A copy of the list, so clearing entries below leaves the table intact, though the Reward
    // objects themselves are shared.
    LevelReward reward = *found;
    if (onlyNotObtained) {
        UserData& data = UserData::shared();
        // Obtained entries become null instead of being erased, because an entry's position is
        // part of its key and is compared with the result in onLevelFinished.
        for (std::size_t i = 0; i < reward.rewards.size(); ++i)
            if (data.get<bool>(obtainedKey(level, mode, i), false)) reward.rewards[i] = nullptr;
    }
    return reward;
}

int LevelParams::getLevelsCount(GameMode mode) const {
    auto found = infos_.find(mode);
    return found == infos_.end() ? 0 : int(found->second.size());
}

LevelParams::LevelInfo LevelParams::getLevelInfo(int level, GameMode mode) const {
    const LevelInfo* info = entry(infos_, level, mode);
    return info ? *info : LevelInfo{};
}

LevelParams::Bet LevelParams::getMultiplayerBet(int index) const {
    if (index < 0 || std::size_t(index) >= bets_.size()) return {};
    return bets_[std::size_t(index)];
}

void LevelParams::onLevelStarted(int level, GameMode mode) {
    LevelPay pay = getLevelPay(level, mode);
    ScoreCounter& counter = ScoreCounter::shared();
    // Only the kind changes, not the amount: a price of 5 fuel with 3 fuel left takes 5 crystals.
    if (counter.getMoney(pay.kind) < pay.amount) pay.kind = ScoreCounter::kCrystals;
    if (UserData::shared().isFree()) pay.amount = 0;
    counter.subMoney(pay.kind, pay.amount, true, "level_pay");
}

LevelParams::LevelReward LevelParams::onLevelFinished(int level, int value, GameMode mode) {
    LevelReward list = getLevelReward(level, mode, true);
    // The limit is how many leading entries are reached: 2 stars reach entries 0 and 1. In
    // survival it is whole steps, 12 waves by 5 giving 2, and a step of 0 gives none rather than
    // dividing by zero.
    int limit = mode == GameMode::survival ? (rewardEveryWaves_ > 0 ? value / rewardEveryWaves_ : 0) : value;
    UserData& data = UserData::shared();
    for (std::size_t i = 0; i < list.rewards.size(); ++i) {
        IntrusivePtr<Reward>& reward = list.rewards[i];
        // Already granted before, so it stays null in the result.
        if (!reward) continue;
        if (int(i) >= limit) {
            reward = nullptr;
            continue;
        }
        reward->checkGenerate();
        reward->obtain();
        // Written under the same key getLevelReward checks, which is what makes the grant happen
        // once.
        data.write(obtainedKey(level, mode, i), true);
    }
    // One save after the loop covers all the marks.
    data.save();
    return list;
}
