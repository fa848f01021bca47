// deckguard-sim: plays a level of the content headless, as fast as it can, and prints how it went.
// Exit status 0 when the run went (won, lost or stopped), 1 when the level cannot be played, 2
// when the command line is wrong.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "tools/lint/HeadlessLaunch.h"
#include "tools/sim/LevelRun.h"
#include "tools/sim/SimReport.h"

namespace {

// Printed unchanged by --help, so an option added to the parser in main needs its entry here too.
constexpr const char* kUsage = R"(Usage: deckguard-sim [--level N] [--mode normal|hard|survival] [options]
Plays a level headless at a fixed time step and prints its finish record (stars, health left, gold
spent, waves, kills) and the totals of every wave.

  --level N          the level as the host counts it: 1 is level_1, map index 0 (default 1)
  --mode MODE        normal, hard or survival (default normal)
  --max-waves N      ends a survival run after N waves
  --build SCRIPT     cards to play, in order: a tower as kind@place (tower_gunman@0), a hero,
                     ability or robot skill dropped at a point (hero_ironhand@400x380), a
                     hero's active skill aimed at a point (skeleton_call@560x300), or
                     wave@N to wait for wave N ("" plays none); each waits until the gold pays
                     for it
  --policy greedy    the best affordable tower at the free place nearest a route, waves started
                     early while no creep is on the board, and the deck's heroes, abilities and
                     robot skills (the default without --build)
  --seed N           seeds srand48 and engine::Random after the launch (default 1)
  --resources DIR    the content folder (default: the repository's resources/)
  --json             the results as JSON, with how much faster than real time the level ran
  --plot FILE.svg    a chart of gold, health left and creeps alive, wave by wave
  --verbose          also show the game's own log lines
  --help             show this text
)";

// Accepts digits only, so "-1", "+5" and "1.5" are refused, as is an empty text. The length limit
// is checked before stol, which throws on a value too large for long; twelve digits fit a 64-bit
// long. On refusal out keeps its old value.
bool number(std::string_view text, long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || text.size() > 12)
        return false;
    out = std::stol(std::string(text));
    return true;
}

}  // namespace

// Reads the whole command line before launching anything, so a bad option costs no startup. The
// report goes to stdout and every complaint to stderr, which keeps the JSON clear of other
// messages from main.
int main(int argc, char** argv) {
    // Line buffering passes each line on as it ends, even into a pipe. It has to be set before
    // anything is written to stdout.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    LevelRun::Options options;
    std::string resources, plot;
    bool json = false, verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // Each option with a value checks this before reading the next argument. An option left
        // last on the line therefore falls through to the error branches below.
        bool hasValue = i + 1 < argc;
        long value = 0;
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (argument == "--json") {
            json = true;
        } else if (argument == "--verbose") {
            verbose = true;
        } else if (argument == "--level" && hasValue && number(argv[i + 1], value) && value >= 1) {
            // The condition calls number before it compares value, so the comparison sees the
            // parsed figure. "--level 0" fails it and ends in the whole-number message further
            // down.
            options.level = int(value);
            ++i;
        } else if (argument == "--max-waves" && hasValue && number(argv[i + 1], value)) {
            // Zero passes here and for the seed; only the level has a lower bound.
            options.maxWaves = int(value);
            ++i;
        } else if (argument == "--seed" && hasValue && number(argv[i + 1], value)) {
            options.seed = value;
            ++i;
        } else if (argument == "--mode" && hasValue) {
            std::string mode = argv[++i];
            // strToGameMode fills options.mode first, and multiplayer is then turned away although
            // it is a known mode.
            if (!strToGameMode(mode, options.mode) || options.mode == GameMode::multiplayer) {
                std::fprintf(stderr, "deckguard-sim: unknown mode \"%s\" (normal, hard or survival)\n",
                             mode.c_str());
                return 2;
            }
        } else if (argument == "--build" && hasValue) {
            options.build = LevelRun::parseBuild(argv[++i]);
            if (!options.build) {
                // The index has already moved on to the script, so argv[i] is the text that was
                // refused.
                std::fprintf(stderr,
                             "deckguard-sim: the build script \"%s\" is not kind@place or kind@XxY,...\n",
                             argv[i]);
                return 2;
            }
        } else if (argument == "--policy" && hasValue) {
            options.policy = argv[++i];
            if (options.policy != "greedy") {
                std::fprintf(stderr, "deckguard-sim: unknown policy \"%s\" (greedy)\n",
                             options.policy.c_str());
                return 2;
            }
        } else if (argument == "--resources" && hasValue) {
            resources = argv[++i];
        } else if (argument == "--plot" && hasValue) {
            plot = argv[++i];
        } else if (argument == "--level" || argument == "--max-waves" || argument == "--seed") {
            // Reached only when the numeric branches above refused, either for a missing value or
            // for one like "-3", so it must stay after them. The index has not moved, and argv[i]
            // still names the option.
            std::fprintf(stderr, "deckguard-sim: %s takes a whole number%s (see --help)\n", argv[i],
                         argument == "--level" ? " from 1" : "");
            return 2;
        } else {
            // Also catches --mode, --build, --policy, --resources and --plot when no value
            // follows.
            std::fprintf(stderr, "deckguard-sim: unknown or incomplete option \"%s\" (see --help)\n",
                         argv[i]);
            return 2;
        }
    }

    // Set before the launch so that log lines written during startup are dropped as well.
    if (!verbose) engine::Log::setSink([](std::string_view, std::string_view) {});
    HeadlessLaunch launch;
    std::string error;
    // A failed start returns 2, the same status as a command-line error, while a level without a
    // map returns 1 below.
    if (!launch.start(resources, error)) {
        std::fprintf(stderr, "deckguard-sim: %s\n", error.c_str());
        return 2;
    }
    LevelRun::Result result = LevelRun().run(options);
    // Checked before the report is built, so a level that did not load prints no figures.
    if (!result.loaded) {
        std::fprintf(stderr, "deckguard-sim: level %d has no %s map\n", options.level,
                     toStr(options.mode).c_str());
        return 1;
    }
    // Skipped build steps are only reported; they leave the exit status alone.
    for (const std::string& step : result.skipped)
        std::fprintf(stderr, "deckguard-sim: build step %s\n", step.c_str());
    // The report keeps references, and both options and result are locals that last until main
    // returns.
    SimReport report(options, result);
    std::fputs(json ? report.json().c_str() : report.text().c_str(), stdout);
    if (!plot.empty()) {
        std::ofstream file(plot, std::ios::binary);
        file << report.svg();
        // Testing the stream after the write also covers a file that could not be opened, since
        // output to it fails too. The report is already on stdout by then, but the status becomes
        // 1.
        if (!file) {
            std::fprintf(stderr, "deckguard-sim: cannot write %s\n", plot.c_str());
            return 1;
        }
    }
    return 0;
}
