#include "battle_ui/BattleResources.h"

const std::vector<BattleResources::Description>& BattleResources::descriptions() {
    static const std::vector<Description> table{
        {"ini/gamescene/herobutton.xml", {{"hero_name", "hero_ironhand"}}},
        {"ini/new_wave_alert.xml", {{"wave_number", "1"}}},
        {"ini/gamescene/gearforwave.xml", {{"scores", "20"}, {"position", "100x100"}}},
        {"ini/gamescene/scorefly.xml", {{"score", "12"}}},
        {"ini/gamescene/towerpreview.xml",
         {{"tower_name", "tower_gunman"}, {"tower_level", "1"}, {"radius", "120"}}},
    };
    return table;
}

std::vector<BattleResources::Macro> BattleResources::macrosFor(std::string_view path) {
    for (const Description& description : descriptions())
        if (description.path == path) return description.macros;
    return {};
}

// Defined by the battle while it runs, each with a value it may take: the drop point of an ability,
// a survival wave's number, a score or gold fly, a generated gear count, an early wave's bonus and
// its icon's position; the tower a preview shows, its card level and its radius; the amount a
// damage number shows. The battle's windows define the rest as they build: the level's price and
// number (pause), the result's counters and stars (results), a reward's count and size (reward
// widgets), a creep kind's name and count (summary tiles); the card widgets their card's type,
// name, level and rarity; a teleporting hero its old and new positions and its name. A macro
// already defined keeps its value.
// clang-format off
const std::vector<BattleResources::Macro>& BattleResources::runTimeMacros() {
    static const std::vector<Macro> table{
        {"unit_position", "0x0"}, {"wave_number", "1"}, {"score", "0"}, {"scores", "0"},
        {"position", "0x0"}, {"generate_gears_count", "0"}, {"reward_delay", "0"},
        {"tower_name", "tower_gunman"}, {"tower_level", "1"}, {"radius", "140"}, {"damage", "0"},
        {"cost_level", "0"}, {"cost_currency", "gold"}, {"levelindex", "1"},
        {"multiplayer", "no"}, {"not_multiplayer", "yes"},
        {"cost", "0"}, {"waves_count", "0"}, {"zombies_count", "0"}, {"score_count", "0"},
        {"star1_visible", "yes"}, {"star2_visible", "yes"}, {"star3_visible", "yes"},
        {"star4_visible", "no"}, {"star5_visible", "no"}, {"star6_visible", "no"},
        {"star7_visible", "no"}, {"star8_visible", "no"}, {"star9_visible", "no"},
        {"star10_visible", "no"},
        {"count", "1"}, {"low", "yes"}, {"medium", "no"}, {"high", "no"},
        {"size", "yes"}, {"size_big", "no"}, {"size_small", "yes"},
        {"card_name", "tower_gunman"}, {"card_rarity", "0"}, {"card_type", "tower"}, {"card_count", "1"},
        {"card_level", "1"},
        {"random_card_name", "no"}, {"not_random_card_name", "yes"},
        {"creep_name", "creep_basic"}, {"creep_count", "1"},
        {"oldpos", "0x0"}, {"newpos", "0x0"}, {"unit", "hero_ironhand"},
    };
    return table;
}
// clang-format on
