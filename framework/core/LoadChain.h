#pragma once

#include <string_view>

// The description loads started from one load, however they are reached: templates, a node built
// by an event (from its file or from a node written inline in the event list), an event list that
// builds its own description again as the node enters the scene, editor files. Each load holds a
// LoadChain while it runs; the chain is bounded in depth, in the number of loads and in the nodes
// built, so that no content recurses until the stack overflows or builds without end. Past a
// bound the load does nothing, and the chain logs one line. Main thread only.
class LoadChain {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxLoads = 10000;
    static constexpr int kMaxNodes = 200000;

    // `what` names the load (a path, or what builds the node) in the log line.
    explicit LoadChain(std::string_view what);
    ~LoadChain();
    LoadChain(const LoadChain&) = delete;
    LoadChain& operator=(const LoadChain&) = delete;

    // False when this load is past a bound and must do nothing.
    bool allowed() const { return allowed_; }

    // Counts one node about to be built; false past the bound (the node is not built).
    static bool countNode(std::string_view what);
    // How deep the current chain is; 0 outside any load.
    static int depth();

private:
    bool allowed_ = true;
};
