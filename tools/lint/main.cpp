// deckguard-lint: checks the content pack's files the way the game reads them and prints what is
// wrong, one line per finding, as "file:line: message". Exit status 0 when nothing is wrong, 1 when
// something is, 2 when the command line is wrong.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "game/ContentLinter.h"
#include "tools/lint/HeadlessLaunch.h"

namespace {

constexpr const char* kUsage = R"(Usage: deckguard-lint [--resources DIR] [--verbose] [FILE...]
Checks content files the way the game reads them. Scene descriptions are built as the game builds
them; their unknown types, properties no handler takes, missing images, templates and files, actions
that do not parse and undefined macros are reported as "file:line: message", and so is what the game
refuses: templates that lead back to themselves or nest too deep, descriptions that create
themselves, macros that refer to themselves and bitmap fonts that do not load. Sound tables, action
files, the language list and its packs, the configuration and editor scene files (.csb) are checked
too.

  FILE...          content paths such as ini/dialogs/cards.xml (default: every .xml under ini/,
                   every .csb, the language list and the configuration)
  --resources DIR  the content folder (default: the repository's resources/)
  --verbose        also show the game's own log lines
  --help           show this text
)";

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string resources;
    bool verbose = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (argument == "--verbose") {
            verbose = true;
        } else if (argument == "--resources" && i + 1 < argc) {
            resources = argv[++i];
        } else if (argument.starts_with("--resources=")) {
            resources = std::string(argument.substr(12));
        } else if (argument.starts_with("-")) {
            std::fprintf(stderr, "deckguard-lint: unknown option \"%s\" (see --help)\n", argv[i]);
            return 2;
        } else {
            files.emplace_back(argument);
        }
    }
    // The findings say it better than the game's log, whose lines also come once per process only.
    if (!verbose) engine::Log::setSink([](std::string_view, std::string_view) {});
    HeadlessLaunch launch;
    std::string error;
    if (!launch.start(resources, error)) {
        std::fprintf(stderr, "deckguard-lint: %s\n", error.c_str());
        return 2;
    }
    if (files.empty()) files = ContentLinter::contentFiles();

    ContentLinter linter;
    int descriptions = 0, others = 0, problems = 0;
    for (const std::string& file : files) {
        std::vector<LintFinding> findings = linter.check(file);
        (linter.lastWasDescription() ? descriptions : others) += 1;
        // What a build made goes away before the next file.
        engine::ReleasePool::current().drain();
        for (const LintFinding& finding : findings) {
            ++problems;
            std::printf("%s\n", ContentLinter::describe(finding).c_str());
        }
    }
    std::printf("deckguard-lint: %d scene description%s checked, %d other file%s, %d problem%s\n",
                descriptions, descriptions == 1 ? "" : "s", others, others == 1 ? "" : "s", problems,
                problems == 1 ? "" : "s");
    return problems == 0 ? 0 : 1;
}
