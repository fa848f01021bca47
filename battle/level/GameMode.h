#pragma once

#include <string>

// The ways a level is played.
enum class GameMode : int { normal = 1, hard = 2, survival = 3, multiplayer = 4 };

// "normal", "hard", "survival", "multiplayer"; "undefined" for any other value.
std::string toStr(GameMode mode);
// The words of toStr; anything else is none.
bool strToGameMode(const std::string& text, GameMode& mode);

// The map file of level index n in a mode, as a content path: "ini/maps/map<n>.xml",
// "map<n>_hard.xml", "survival_<n>.xml" or "online_<n>.xml"; just "ini/maps/" for another mode.
std::string levelMapFile(int index, GameMode mode);
