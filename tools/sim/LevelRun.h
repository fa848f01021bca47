#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/board/FinishLevelParams.h"
#include "battle/level/GameMode.h"
#include "engine/core/Geometry.h"

// One level of the content played headless at a fixed time step, as fast as the machine allows,
// with towers built by a script or by a simple policy. Needs the launched game (HeadlessLaunch).
class LevelRun {
public:
    // One step of a script: a tower card on a tower place (kind@3), a hero, ability or robot skill
    // card dropped at a point (kind@400x380), a hero's active skill aimed at a point
    // (skeleton_call@560x300), or a wait for a wave to start (wave@2).
    struct Step {
        std::string name;
        int place = -1;
        std::optional<engine::Vec2> at;
        bool operator==(const Step&) const = default;
        std::string text() const;
    };
    using Script = std::vector<Step>;
    struct Options {
        // Counted as the host counts: 1 is "level_1", whose map is index 0.
        int level = 1;
        GameMode mode = GameMode::normal;
        // Ends a survival run after this many waves; 0 for no limit.
        int maxWaves = 0;
        // Steps in order, each waiting until the gold pays for it; used instead of the policy when set.
        std::optional<Script> build;
        // "greedy": the best affordable tower at the free place nearest a route, waves started
        // early while no creep is on the board; the deck's hero on the road, its abilities on the
        // leading creep once three creeps walk, the robot's skills at the nearest creep.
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
        // How many units of each kind were on the board at some frame, whoever made them.
        std::map<std::string, int> kinds;
        double simulatedSeconds = 0;
        double wallSeconds = 0;
        long frames = 0;
    };

    // Parses "tower_gunman@0,wave@2,hero_ironhand@400x380"; nothing for a malformed script ("" is
    // no towers).
    static std::optional<Script> parseBuild(const std::string& text);

    Result run(const Options& options);
};
