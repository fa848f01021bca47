#include "cards/Card.h"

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

int Card::getIntParameter(std::string_view key) const {
    const std::string* value = parameters.find(key);
    return value ? strTo<int>(*value) : 0;
}

float Card::getFloatParameter(std::string_view key) const {
    const std::string* value = parameters.find(key);
    return value ? strTo<float>(*value) : 0.f;
}
