#pragma once

#include <string>

#include "tools/sim/LevelRun.h"

// The ways a run is told: lines for a person, JSON for a script, an SVG chart for an author.
class SimReport {
public:
    SimReport(const LevelRun::Options& options, const LevelRun::Result& result)
        : options_(options), result_(result) {}

    // The finish record on one line, then the totals of every wave.
    std::string text() const;
    std::string json() const;
    // Gold, health left and creeps alive, wave by wave.
    std::string svg() const;
    // How many simulated seconds ran in one second of the machine's time.
    double fasterThanRealTime() const;

private:
    const LevelRun::Options& options_;
    const LevelRun::Result& result_;
};
