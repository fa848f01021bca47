#pragma once

// What a duel player last reported about the game that just ended.
enum class FinishAction : int { playAgain = 0, leave = 1, none = 2 };
