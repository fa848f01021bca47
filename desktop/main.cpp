#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"

namespace {

// The game library is looked for beside the executable, wherever it is started from.
std::string executableDirectory(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0, error);
    return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    // Line by line, so notices and log lines (stderr) keep their order when both are piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<HostOptions> options = HostOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "deckguard: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(HostOptions::usage("deckguard").c_str(), stdout);
        return 0;
    }
    return DesktopHost(*options, executableDirectory(argv[0])).run();
}
