#pragma once

// What a finished battle hands to the battle scene.
struct FinishLevelParams {
    int reserved = 0;
    // Sum of the scores of the killed units.
    int score = 0;
    // Purchases minus sell refunds.
    int goldSpent = 0;
    int healthLeft = 0;
    int startHealth = 0;
    int stars = 0;
    int wavesPassed = 0;
    int creepsKilled = 0;
};
