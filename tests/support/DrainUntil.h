#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

// Drains MainQueue, as frames would, until `done` holds or `limit` has passed; returns done().
// For work that other threads (HTTP, audio) deliver to the main thread.
bool drainUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testing_support
