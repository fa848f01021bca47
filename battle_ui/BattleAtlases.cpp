/*
 * Loads and unloads the battle's fixed list of atlases through the shared ImageManager, with one
 * table serving both directions.
 */
#include "battle_ui/BattleAtlases.h"

#include "app/services/ImageManager.h"

namespace {

constexpr BattleAtlas kAtlases[] = {
    {"images/gamescene.plist", "gamescene"},
    {"images/units.plist", "units"},
    {"images/effects/splash.plist", "splash"},
    {"images/effects/lighting.plist", "lighting"},
    {"images/effects/electro.plist", "electro"},
    {"images/effects/fire2.plist", "fire2"},
    {"images/effects/healing_blue.plist", "healing.blue"},
    {"images/effects/healing_red.plist", "healing.red"},
};

}  // namespace

std::span<const BattleAtlas> battleAtlases() {
    return kAtlases;
}

bool loadBattleAtlases() {
    ImageManager& images = ImageManager::shared();
    bool all = true;
    // The load stands to the left of "&& all", so a failure makes the result false without keeping
    // later atlases from loading. One already loaded counts as success.
    for (const BattleAtlas& atlas : kAtlases)
        all = (images.isLoaded(std::string(atlas.file)) || images.load_plist(atlas.file, atlas.alias)) && all;
    return all;
}

void unloadBattleAtlases() {
    for (const BattleAtlas& atlas : kAtlases) ImageManager::shared().unload_plist(atlas.file);
}
