#pragma once

// Books the battle screen's node kinds and components with the factory. Safe to call again.
void registerBattleUiTypes();
