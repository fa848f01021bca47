#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/board/FinishLevelParams.h"
#include "battle/level/GameMode.h"

// One level of the content played headless at a fixed time step, as fast as the machine allows,
// with towers built by a script or by a simple policy. Needs the launched game (HeadlessLaunch).
class LevelRun {
public:
    struct Options {
        // Counted as the host counts: 1 is "level_1", whose map is index 0.
        int level = 1;
        GameMode mode = GameMode::normal;
        // Ends a survival run after this many waves; 0 for no limit.
        int maxWaves = 0;
        // (tower kind, tower place index) in order; used instead of the policy when set.
        std::optional<std::vector<std::pair<std::string, int>>> build;
        // "greedy": the best affordable tower at the free place nearest a route, waves started
        // early while no creep is on the board.
        std::string policy = "greedy";
        long seed = 1;
        float step = 1.f / 60;
        // Simulated seconds after which a run that has not finished stops.
        float timeLimit = 3600;
    };
    // One wave, taken when the next starts or the run ends: gold and health then, and the most
    // creeps on the board at once while it ran.
    struct WaveTotals {
        int wave = 0;
        int gold = 0;
        int health = 0;
        int creepsAlive = 0;
        int creepsKilled = 0;
        int goldSpent = 0;
    };
    struct Result {
        bool loaded = false;
        // The board ended the game (a survival run stopped by its wave limit has not).
        bool finished = false;
        FinishLevelParams finish;
        std::vector<WaveTotals> waves;
        std::vector<std::string> built;
        // Build steps that built nothing, each as "kind@place: why".
        std::vector<std::string> skipped;
        double simulatedSeconds = 0;
        double wallSeconds = 0;
        long frames = 0;
    };

    // Parses "tower_gunman@0,tower_magic@2"; nothing for a malformed script ("" is no towers).
    static std::optional<std::vector<std::pair<std::string, int>>> parseBuild(const std::string& text);

    Result run(const Options& options);
};
