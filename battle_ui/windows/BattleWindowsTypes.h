#pragma once

// The battle windows' property identifiers ("usedialog") and factory names ("popup",
// "dialoglayer", "gamepauselayer", "levelstatisticlayer", "levelsummarylayer", "uireward"); the
// launch calls this beside the battle's own registration.
void registerBattleWindowsTypes();

// Booked at the top of the battle interface's range, clear of the names booked from its bottom.
inline constexpr int kPropertyUseDialog = 279;
