#pragma once

#include <string>
#include <string_view>

// Unit types are bits, so a set of types fits one integer. "other" is 352 exactly, not one bit.
namespace UnitType {
enum : unsigned {
    creep = 1,
    tower = 2,
    skill = 4,
    desant = 8,
    hero = 16,
    airbomb = 32,
    unstoppable = 64,
    roadmover = 128,
    other = 352,
};
}  // namespace UnitType

// The layers a unit lives in and may attack.
namespace UnitLayer {
enum : unsigned {
    earth = 1,
    sky = 2,
    sea = 4,
    any = 7,
};
}  // namespace UnitLayer

enum class BodyType : int { equipment = 0, meat = 1 };

// The lane of a route a creep walks; random is drawn when the creep is placed.
enum class RouteSubType : int { random = -1, main = 0, left = 1, right = 2 };

// Any unknown text is "other".
unsigned strToUnitType(std::string_view text);
// "" for values without a text ("airbomb" among them).
std::string unitTypeToStr(unsigned type);
// Unknown text is earth.
unsigned strToUnitLayer(std::string_view text);
std::string unitLayerToStr(unsigned layer);
BodyType strToBodyType(std::string_view text);
// "main", "left", "right"; anything else is random.
RouteSubType strToRouteSubType(std::string_view text);
// Lane values from outside (the peer) outside -1..2 are random.
RouteSubType routeSubTypeFromInt(int value);
