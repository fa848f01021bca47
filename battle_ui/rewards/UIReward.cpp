/*
 * Shows one reward by loading a description chosen by its kind, with the reward's values passed in
 * as macros. The macros are temporary and cover the load, so the description has to use them while
 * it is being read. Afterwards open, close and obtained run events of what was loaded.
 */
#include "battle_ui/rewards/UIReward.h"

#include <utility>
#include <vector>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/core/logging.h"
#include "battle/score/RewardScore.h"

namespace {

constexpr const char* kFolder = "ini/rewards/";

using MacroList = std::vector<std::pair<std::string, std::string>>;

MacroList sizeMacros(UIReward::Size size) {
    bool big = size == UIReward::Size::big;
    return {{"size", big ? "big" : "small"}, {"size_big", toStr(big)}, {"size_small", toStr(!big)}};
}

}  // namespace

UIReward* UIReward::create(Reward* reward, Size size) {
    auto node = make_intrusive<UIReward>();
    return node->init(reward, size) ? engine::autoreleased(std::move(node)) : nullptr;
}

UIReward* UIReward::create(const CardView& card, Size size) {
    auto node = make_intrusive<UIReward>();
    return node->init(card, size) ? engine::autoreleased(std::move(node)) : nullptr;
}

bool UIReward::init(Reward* reward, Size size) {
    auto* score = dynamic_cast<RewardScore*>(reward);
    // Only a score reward gets past this test; a null one fails without a log entry.
    if (!score) {
        if (reward)
            log_once("UIReward: a reward of type %d shows only through its card view", reward->type());
        return false;
    }
    if (!engine::Node::init()) return false;
    reward_ = reward;
    int count = score->getCount();
    MacroList macros = sizeMacros(size);
    // From 1 up exactly one flag is true: 2 is low, 3 and 5 are medium, 6 is high. A count of 0
    // sets none.
    macros.insert(macros.end(), {{"count", toStr(count)},
                                 {"low", toStr(count == 1 || count == 2)},
                                 {"medium", toStr(count >= 3 && count <= 5)},
                                 {"high", toStr(count > 5)}});
    Macros::Temporal scope(std::move(macros));
    load(std::string(kFolder) + "reward_" + score->getScoreName() + ".xml");
    return true;
}

// No Reward is stored here, so getReward() returns null for a widget built from a card view.
bool UIReward::init(const CardView& card, Size size) {
    if (!engine::Node::init()) return false;
    MacroList macros = sizeMacros(size);
    macros.insert(macros.end(), {{"card_name", card.name},
                                 {"card_rarity", toStr(card.rarity)},
                                 {"card_type", card.type},
                                 {"card_count", toStr(card.count)},
                                 {"random_card_name", toStr(card.randomName)},
                                 {"not_random_card_name", toStr(!card.randomName)}});
    Macros::Temporal scope(std::move(macros));
    load(std::string(kFolder) + "reward_card.xml");
    return true;
}

void UIReward::obtained() {
    runEvent("obtained");
}

void UIReward::open() {
    runEvent("open");
}

void UIReward::close() {
    runEvent("close");
}
