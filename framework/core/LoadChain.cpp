/*
 * Keeps one set of counters for all the loads nested in each other. Each LoadChain adds itself on
 * construction and steps back out on destruction, and nodes are counted in between through
 * countNode(). The counters start afresh once the outermost load ends.
 */
#include "framework/core/LoadChain.h"

#include <string>

#include "engine/core/Log.h"
#include "framework/core/LoaderProblems.h"

namespace {

struct Chain {
    int depth = 0;
    int loads = 0;
    int nodes = 0;
    bool told = false;
};

Chain& chain() {
    static Chain instance;
    return instance;
}

// One line for the whole chain: a refused chain usually meets its bound again at every level.
void refuse(const char* bound, int limit, std::string_view what) {
    Chain& c = chain();
    if (c.told) return;
    c.told = true;
    engine::Log::format("xmlLoader", "description loads from one load exceed %d %s; refused: [%.*s]", limit,
                        bound, int(what.size()), what.data());
    if (LoaderProblems::active())
        LoaderProblems::report("the description loads from one load exceed " + std::to_string(limit) + " " +
                               bound + " (a description that builds itself?): \"" + std::string(what) + "\"");
}

}  // namespace

LoadChain::LoadChain(std::string_view what) {
    Chain& c = chain();
    ++c.depth;
    ++c.loads;
    // Refused loads are counted as well, because the destructor lowers the depth for them too. The
    // 64th nested load still runs and the 65th is refused.
    if (c.depth > kMaxDepth) {
        refuse("levels", kMaxDepth, what);
        allowed_ = false;
    } else if (c.loads > kMaxLoads) {
        refuse("loads", kMaxLoads, what);
        allowed_ = false;
    } else if (c.nodes > kMaxNodes) {
        // Silent, as the countNode() call that passed the bound has already logged it.
        allowed_ = false;
    }
}

LoadChain::~LoadChain() {
    Chain& c = chain();
    if (--c.depth == 0) c = Chain();
}

bool LoadChain::countNode(std::string_view what) {
    Chain& c = chain();
    // Outside a load nothing is counted, since no destructor would reset it.
    if (c.depth == 0 || ++c.nodes <= kMaxNodes) return true;
    refuse("nodes", kMaxNodes, what);
    return false;
}

int LoadChain::depth() {
    return chain().depth;
}
