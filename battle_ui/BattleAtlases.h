#pragma once

#include <span>
#include <string_view>

// The atlases the battle screen draws from, each under the alias its frame names use
// ("splash::splash1_0001.png"). A battle loads them all before it builds its map.
struct BattleAtlas {
    std::string_view file;
    std::string_view alias;
};

std::span<const BattleAtlas> battleAtlases();
// False when one of them does not load (the others still do).
bool loadBattleAtlases();
void unloadBattleAtlases();
