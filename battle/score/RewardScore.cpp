/*
 * A reward that translates a score name into a ScoreCounter kind on loading and adds its count to
 * that counter when obtained.
 */
#include "battle/score/RewardScore.h"

#include <string_view>

#include "battle/score/ScoreCounter.h"

void RewardScore::load(pugi::xml_node element) {
    count_ = element.attribute("count").as_int(0);
    std::string_view name = element.attribute("score").as_string();
    // The numbers match ScoreCounter::Kind; an unrecognised name leaves kind_ as it was, 0 in a
    // new object.
    if (name == "crystall")
        kind_ = 1;
    else if (name == "fuel")
        kind_ = 3;
    else if (name == "ticket")
        kind_ = 6;
}

std::string RewardScore::getScoreName() const {
    switch (kind_) {
        case 1:
            return "crystall";
        case 3:
            return "fuel";
        case 6:
            return "ticket";
        default:
            return "";
    }
}

void RewardScore::obtain() {
    ScoreCounter::shared().addMoney(kind_, count_, true);
}
