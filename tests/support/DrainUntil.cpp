/*
 * Polls about once a millisecond on the calling thread, which is therefore the thread that runs
 * the queued work.
 */
#include "support/DrainUntil.h"

#include <thread>

#include "engine/core/MainQueue.h"

namespace testing_support {

bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        engine::MainQueue::shared().drain();
        if (done()) return true;
        // Tested after done(), so even a zero limit gets one drain and one look at the condition.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace testing_support
