#pragma once

// Books the battle screen's factory names and property identifiers.
void registerBattleUiTypes();
