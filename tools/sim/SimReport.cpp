/*
 * Turns the options and result of one run into text, JSON or an SVG chart. Nothing is stored or
 * changed here: the object holds references to both, so they must outlive it, and each form is
 * built afresh on every call. The text and JSON forms share the outcome word, and all three walk
 * the same list of wave totals, which SvgPlot then draws for the chart.
 */
#include "tools/sim/SimReport.h"

#include <cstdio>

#include <rapidjson/document.h>

#include "app/core/json_text.h"
#include "tools/sim/SvgPlot.h"

namespace {

// The finished flag is tested first, so a run cut short is "stopped" however much health it had
// left. For a finished run, 3 health left gives "won" and 0 gives "lost".
std::string outcome(const LevelRun::Result& result) {
    if (!result.finished) return "stopped";
    return result.finish.healthLeft > 0 ? "won" : "lost";
}

}  // namespace

// For example, 600 simulated seconds in 2 wall seconds give 300. A wall time of zero gives 0
// rather than a division by zero, whose infinity RapidJSON's writer refuses by default.
double SimReport::fasterThanRealTime() const {
    return result_.wallSeconds > 0 ? result_.simulatedSeconds / result_.wallSeconds : 0;
}

std::string SimReport::text() const {
    const FinishLevelParams& finish = result_.finish;
    // One buffer serves the summary and every table row. snprintf cuts a longer line and still
    // terminates it, and each line is copied into out before the next overwrites it.
    char line[512];
    std::snprintf(
        line, sizeof line,
        "level %d %s: %s, stars %d, health left %d of %d, gold spent %d, waves %d, kills %d, score %d\n",
        options_.level, toStr(options_.mode).c_str(), outcome(result_).c_str(), finish.stars,
        finish.healthLeft, finish.startHealth, finish.goldSpent, finish.wavesPassed, finish.creepsKilled,
        finish.score);
    std::string out = line;
    out += "wave  gold  health  most alive  killed  spent\n";
    for (const LevelRun::WaveTotals& wave : result_.waves) {
        // The widths match the heading above, so a change to one needs the other. They are
        // minimums: a longer number pushes its row to the right instead of being cut.
        std::snprintf(line, sizeof line, "%4d %5d %7d %11d %7d %6d\n", wave.wave, wave.gold, wave.health,
                      wave.creepsAlive, wave.creepsKilled, wave.goldSpent);
        out += line;
    }
    return out;
}

std::string SimReport::json() const {
    rapidjson::Document document(rapidjson::kObjectType);
    auto& a = document.GetAllocator();
    const FinishLevelParams& finish = result_.finish;
    document.AddMember("level", options_.level, a);
    // Passing the allocator copies the characters into the document, since the string from toStr
    // is gone after this statement. The keys are literals and need no copy.
    document.AddMember("mode", rapidjson::Value(toStr(options_.mode).c_str(), a), a);
    document.AddMember("seed", rapidjson::Value(std::int64_t(options_.seed)), a);
    document.AddMember("result", rapidjson::Value(outcome(result_).c_str(), a), a);
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("stars", finish.stars, a);
    record.AddMember("health_left", finish.healthLeft, a);
    record.AddMember("start_health", finish.startHealth, a);
    record.AddMember("gold_spent", finish.goldSpent, a);
    record.AddMember("waves", finish.wavesPassed, a);
    record.AddMember("kills", finish.creepsKilled, a);
    record.AddMember("score", finish.score, a);
    // AddMember moves the record into the document and leaves it null, so its fields must all be
    // in place by now.
    document.AddMember("finish", record, a);
    rapidjson::Value waves(rapidjson::kArrayType);
    for (const LevelRun::WaveTotals& totals : result_.waves) {
        rapidjson::Value wave(rapidjson::kObjectType);
        wave.AddMember("wave", totals.wave, a);
        wave.AddMember("gold", totals.gold, a);
        wave.AddMember("health", totals.health, a);
        wave.AddMember("most_creeps_alive", totals.creepsAlive, a);
        wave.AddMember("creeps_killed", totals.creepsKilled, a);
        wave.AddMember("gold_spent", totals.goldSpent, a);
        // PushBack also empties its argument, which is why wave is declared inside the loop.
        waves.PushBack(wave, a);
    }
    document.AddMember("wave_totals", waves, a);
    document.AddMember("frames", rapidjson::Value(std::int64_t(result_.frames)), a);
    document.AddMember("simulated_seconds", result_.simulatedSeconds, a);
    document.AddMember("wall_seconds", result_.wallSeconds, a);
    document.AddMember("faster_than_real_time", fasterThanRealTime(), a);
    return jsonToStr(document) + "\n";
}

std::string SimReport::svg() const {
    SvgPlot plot("Level " + std::to_string(options_.level) + " (" + toStr(options_.mode) + "), seed " +
                     std::to_string(options_.seed),
                 "wave", "gold", "health left, creeps alive");
    SvgPlot::Series gold{"gold", "#d4a017", {}, false}, health{"health left", "#c0392b", {}, true},
        alive{"most creeps alive", "#2e86c1", {}, true};
    // Every wave adds one value to each series, so the three stay equally long and point i means
    // the same wave in all of them.
    for (const LevelRun::WaveTotals& totals : result_.waves) {
        gold.values.push_back(totals.gold);
        health.values.push_back(totals.health);
        alive.values.push_back(totals.creepsAlive);
    }
    plot.add(std::move(gold));
    plot.add(std::move(health));
    plot.add(std::move(alive));
    return plot.svg();
}
