#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/ParamCollection.h"

class UICard;
class Unit;

// One card definition of the catalogue, what it is, where it is dropped and its tuning values
// ("cost", "sellrate", "cooldown", ...), plus the player's state for it: whether it is in the deck
// and how many copies of it the player holds at which card level. Its name is also the name of its
// unit file, "ini/units/" + name + ".xml".
class Card {
public:
    // Bits, so that sets of types are masks.
    enum Type : int { tower = 1, hero = 2, ability = 4, hangar = 8, other = 16 };
    enum Target : int { no = 1, road = 2, tower_place = 4 };

    // "tower" 1, "hero" 2, "ability" 4, "hangar" 8, "other" 16; any other text 1.
    static Type strToType(std::string_view text);
    // 2 "hero", 4 "ability", 8 "hangar", every other value "tower" (robot skills too).
    static std::string typeToStr(int type);
    // "no" 1, "road" 2, "tower_place" 4; any other text 2.
    static Target strToTarget(std::string_view text);
    // 1 "no", 4 "tower_place", every other value "road".
    static std::string targetToStr(int target);

    Type type = tower;
    std::string name;
    int rarity = 0;
    Target target = tower_place;
    ParamCollection parameters;
    bool inDeck = false;
    // Card level -> copies. A level may stay with 0 copies after an upgrade took them.
    std::map<int, int> collected;
    bool createByTap = false;
    bool available = true;
    // The parameters of each card level from "cardlevels"; entry i is card level i + 1.
    std::vector<ParamCollection> cardLevels;

    std::string getTypeName() const { return typeToStr(type); }
    bool isInDeck() const { return inDeck; }
    void setInDeck(bool value) { inDeck = value; }
    bool isCollected() const { return !collected.empty(); }
    const std::map<int, int>& getCollected() const { return collected; }
    int getCollectedCount() const;
    // 0 when nothing is collected.
    int getMaxCollectedLevel() const;
    // Adds copies at a level, creating the level when it is new.
    void collect(int level, int count) { collected[level] += count; }

    // "" when the card has no such parameter.
    std::string getParameter(std::string_view key) const { return parameters.get(key); }
    // 0 when the card has no such parameter.
    int getIntParameter(std::string_view key) const;
    float getFloatParameter(std::string_view key) const;
    // Null when the card has no entry for that card level (levels start at 1).
    const ParamCollection* getCardLevel(int level) const;
    // The entry of the highest collected level (level 1 for a card not collected); null without one.
    // Ability cards keep "unitcount", "lifetime" and "eventoncreate" there.
    const ParamCollection* getUpgradeEntry() const {
        return getCardLevel(std::max(getMaxCollectedLevel(), 1));
    }

    // What a card shows and what it puts on the board are built by the layers that draw cards
    // (battle_ui/hand/UICard.cpp) and run battles (battle/units/UnitFile.cpp); the catalogue,
    // below both, only declares them.
    // The widget of "ini/cards/card_" + type text + ".xml" with the macros "card_type",
    // "card_name", "card_level" (a level below 1 means the highest collected one) and
    // "card_rarity", named after the card; null when the description builds no card widget.
    IntrusivePtr<UICard> createUICard(int level);
    // The same with a CardsCounter child that shows the count.
    IntrusivePtr<UICard> createUICardWithCounter(int level);
    // The unit of "ini/units/" + name + ".xml" for towers, heroes and abilities; null for other
    // types and for a unit file that does not build.
    IntrusivePtr<Unit> getUnit() const;
};
