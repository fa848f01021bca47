/*
 * Translates card types and targets to and from their catalogue text, and answers questions about
 * a card from the copies and tuning values it already holds. Unknown text and missing values fall
 * back to a default instead of failing.
 */
#include "cards/Card.h"

#include <numeric>

#include "app/core/conversions.h"

Card::Type Card::strToType(std::string_view text) {
    if (text == "hero") return hero;
    if (text == "ability") return ability;
    if (text == "hangar") return hangar;
    if (text == "other") return other;
    return tower;
}

std::string Card::typeToStr(int type) {
    switch (type) {
        case hero:
            return "hero";
        case ability:
            return "ability";
        case hangar:
            return "hangar";
        default:
            return "tower";
    }
}

Card::Target Card::strToTarget(std::string_view text) {
    if (text == "no") return no;
    if (text == "tower_place") return tower_place;
    return road;
}

std::string Card::targetToStr(int target) {
    switch (target) {
        case no:
            return "no";
        case tower_place:
            return "tower_place";
        default:
            return "road";
    }
}

int Card::getCollectedCount() const {
    return std::accumulate(collected.begin(), collected.end(), 0,
                           [](int sum, const auto& level) { return sum + level.second; });
}

// The map is sorted by level, so its last key is the highest. A level emptied by an upgrade still
// counts as a key.
int Card::getMaxCollectedLevel() const {
    return collected.empty() ? 0 : collected.rbegin()->first;
}

int Card::getIntParameter(std::string_view key) const {
    const std::string* value = parameters.find(key);
    return value ? strTo<int>(*value) : 0;
}

float Card::getFloatParameter(std::string_view key) const {
    const std::string* value = parameters.find(key);
    return value ? strTo<float>(*value) : 0.f;
}

// With three entries, levels 1 to 3 read entries 0 to 2, while 0 and 4 give null. The pointer
// leads into the vector and lasts until that changes.
const ParamCollection* Card::getCardLevel(int level) const {
    if (level < 1 || level > int(cardLevels.size())) return nullptr;
    return &cardLevels[std::size_t(level - 1)];
}
