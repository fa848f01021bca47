#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/core/LoadChain.h"

// The description files one scene description reaches, for the content checker: the templates
// it and they name (loaded while it is built) and the files their event lists make with
// "createnode" (built each time the list runs). It finds what the game refuses or cannot finish
// on the way: templates that lead back to themselves, template chains deeper than the loader
// goes, builds that would load files more times than anyone can wait for (even where the loader
// gives up in time, a cycle used twice at each level loads 2^32 files), and descriptions that
// create themselves. Names are macro-expanded with the macros defined now. Every walk keeps its
// own stack, so no input can exhaust the call stack. Main thread only.
class DescriptionGraph {
public:
    // Template files loaded by one build, counted with repeats, beyond which it is not attempted:
    // the game gives up on a chain of loads there too.
    static constexpr long long kMaxLoads = LoadChain::kMaxLoads;

    struct Fault {
        // The file that names the offending reference, as it was reached.
        std::string file;
        // Of the referring element in that file.
        long offset = -1;
        std::string message;
        // Whether a build would take too long to try.
        bool stopsBuild = false;
    };

    // `path` as the content names it; nothing when it cannot be read.
    std::vector<Fault> check(const std::string& path);

private:
    struct Edge {
        std::string in;      // the name of the file that holds the reference
        std::string target;  // full path
        std::string name;    // as written, expanded
        long offset;
        bool creates;  // "createnode" rather than a template
    };
    struct File {
        bool readable = false;
        std::vector<Edge> edges;
    };
    // In order; the last edge leads back to where the first starts.
    using Cycle = std::vector<const Edge*>;

    // Null for a file that cannot be read or parsed (the loader reports those).
    const File* fileAt(const std::string& full, const std::string& name);
    bool findCycle(const std::string& start, bool templatesOnly, Cycle& cycle);
    // How many levels of template files a build of `start` reaches (at most one past the loader's
    // limit) and how many files it loads, capped just past kMaxLoads.
    void measure(const std::string& start, int& depth, long long& loads);
    static std::string describe(const Cycle& cycle);
    Fault faultAt(const Edge& edge, std::string message, bool stopsBuild) const;

    std::map<std::string, File> files_;  // by full path
};
