#pragma once

#include <string>

#include "battle/level/GameMode.h"

class GameScene;

// What the pause and results windows share: the statistics value of a level, the "usedialog"
// switch, and the answer to a restart the player cannot pay for.
namespace MissingPrice {

// The mode word ("NORMAL", "HARD", or empty for other modes), "-" and the level's number from 1.
std::string statisticValue(GameMode mode, int levelIndex);
// The description's wish, granted only when the configuration's "useDialogs" allows dialogs.
bool useDialog(const std::string& value);
// kind 3: the level's entry price; kind 1: the duel's. With a dialog the player may pay in
// crystals and restart; without one (or without the crystals) the shop would open.
void onNotEnought(GameScene* scene, bool useDialog, int kind, const char* caller);

}  // namespace MissingPrice
