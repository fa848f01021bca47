/*
 * Maps game modes to their words and map file paths, and the words back to modes.
 */
#include "battle/level/GameMode.h"

std::string toStr(GameMode mode) {
    switch (mode) {
        case GameMode::normal:
            return "normal";
        case GameMode::hard:
            return "hard";
        case GameMode::survival:
            return "survival";
        case GameMode::multiplayer:
            return "multiplayer";
    }
    return "undefined";
}

// Compares against toStr, so a word changed there is read back without an edit here. On failure
// mode keeps its former value.
bool strToGameMode(const std::string& text, GameMode& mode) {
    for (GameMode each : {GameMode::normal, GameMode::hard, GameMode::survival, GameMode::multiplayer}) {
        if (text == toStr(each)) {
            mode = each;
            return true;
        }
    }
    return false;
}

std::string levelMapFile(int index, GameMode mode) {
    std::string n = std::to_string(index);
    std::string folder = "ini/maps/";
    switch (mode) {
        case GameMode::normal:
            return folder + "map" + n + ".xml";
        case GameMode::hard:
            return folder + "map" + n + "_hard.xml";
        case GameMode::survival:
            return folder + "survival_" + n + ".xml";
        case GameMode::multiplayer:
            return folder + "online_" + n + ".xml";
    }
    // Reached only by a value outside the enum, such as one cast from an integer. Indices are
    // written as given: level 0 in hard is "map0_hard.xml".
    return folder;
}
