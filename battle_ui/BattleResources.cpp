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
