#pragma once

#include <string>
#include <string_view>

#include "app/core/ParamCollection.h"

// One card definition of the catalogue: what it is, where it is dropped and its tuning values
// ("cost", "sellrate", "cooldown", ...). Its name is also the name of its unit file,
// "ini/units/" + name + ".xml".
class Card {
public:
    // Bits, so that sets of types are masks.
    enum Type : int { tower = 1, hero = 2, ability = 4, hangar = 8, other = 16 };
    enum Target : int { no = 1, road = 2, tower_place = 4 };

    // "tower" 1, "hero" 2, "ability" 4, "hangar" 8, "other" 16; any other text 1.
    static Type strToType(std::string_view text);
    // 2 "hero", 4 "ability", 8 "hangar", every other value "tower".
    static std::string typeToStr(int type);
    // "no" 1, "road" 2, "tower_place" 4; any other text 2.
    static Target strToTarget(std::string_view text);

    Type type = tower;
    std::string name;
    int rarity = 0;
    Target target = tower_place;
    ParamCollection parameters;
    bool createByTap = false;
    bool available = true;

    std::string getTypeName() const { return typeToStr(type); }
    // "" when the card has no such parameter.
    std::string getParameter(std::string_view key) const { return parameters.get(key); }
    // 0 when the card has no such parameter.
    int getIntParameter(std::string_view key) const;
    float getFloatParameter(std::string_view key) const;
};
