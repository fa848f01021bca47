#include "engine/core/MainQueue.h"

namespace engine {

MainQueue& MainQueue::shared() {
    static MainQueue queue;
    return queue;
}

void MainQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

std::size_t MainQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    // Run without the lock, so a callable may post or wait on a thread that posts.
    for (auto& work : batch) work();
    return batch.size();
}

std::size_t MainQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine
