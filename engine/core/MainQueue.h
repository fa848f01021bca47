#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from any thread (HTTP completions, audio finish notifications, async loads) and run
// on the main thread when the director drains it at the start of the next frame. Posting from the
// main thread also waits for the next drain, so a completion never runs inside the call that caused it.
class MainQueue {
public:
    static MainQueue& shared();

    void post(std::function<void()> work);
    // Runs what was queued before the call; work posted while draining waits for the next drain.
    // Returns the number of callables run.
    std::size_t drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
