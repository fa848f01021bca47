/*
 * Translates between the words used in unit descriptions and the enum values used in code, for
 * unit types, layers, body types and route subtypes. Matching is exact and case-sensitive. The
 * parsers never fail: each has a fallback value for an unknown or empty text, so a misspelt word
 * passes silently as that fallback.
 */
#include "battle/units/UnitType.h"

unsigned strToUnitType(std::string_view text) {
    if (text == "creep") return UnitType::creep;
    if (text == "tower") return UnitType::tower;
    if (text == "skill") return UnitType::skill;
    if (text == "desant") return UnitType::desant;
    if (text == "hero") return UnitType::hero;
    if (text == "airbomb") return UnitType::airbomb;
    if (text == "unstoppable") return UnitType::unstoppable;
    if (text == "roadmover") return UnitType::roadmover;
    // "Creep" with a capital ends here as well as an empty text.
    return UnitType::other;
}

std::string unitTypeToStr(unsigned type) {
    switch (type) {
        case UnitType::creep:
            return "creep";
        case UnitType::tower:
            return "tower";
        case UnitType::skill:
            return "skill";
        case UnitType::desant:
            return "desant";
        case UnitType::hero:
            return "hero";
        case UnitType::unstoppable:
            return "unstoppable";
        case UnitType::roadmover:
            return "roadmover";
        case UnitType::other:
            return "other";
        default:
            return "";
    }
}

unsigned strToUnitLayer(std::string_view text) {
    if (text == "sky") return UnitLayer::sky;
    if (text == "sea") return UnitLayer::sea;
    if (text == "any") return UnitLayer::any;
    // A description without a layer gives an empty text, as in UnitInfo::fetch, and so counts as
    // earth.
    return UnitLayer::earth;
}

std::string unitLayerToStr(unsigned layer) {
    switch (layer) {
        case UnitLayer::earth:
            return "earth";
        case UnitLayer::sky:
            return "sky";
        case UnitLayer::sea:
            return "sea";
        case UnitLayer::any:
            return "any";
        default:
            // A number that matches no single named layer has no word and gives an empty string.
            return "";
    }
}

BodyType strToBodyType(std::string_view text) {
    // Only "meat" is tested, so a missing or misspelt body type becomes equipment.
    return text == "meat" ? BodyType::meat : BodyType::equipment;
}

RouteSubType strToRouteSubType(std::string_view text) {
    if (text == "main") return RouteSubType::main;
    if (text == "left") return RouteSubType::left;
    if (text == "right") return RouteSubType::right;
    // The word "random" has no test of its own; it arrives here like any unknown text.
    return RouteSubType::random;
}

RouteSubType routeSubTypeFromInt(int value) {
    // The range is checked before the cast: 2 is cast as it is, while -1 and 3 become random.
    return value >= 0 && value <= 2 ? RouteSubType(value) : RouteSubType::random;
}
