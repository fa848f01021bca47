#pragma once

#include <cstdint>

#include "engine/core/Clock.h"

namespace testing_support {

// engine::Clock stopped at a fixed calendar time for one test, moved only by advance(); running
// again afterwards.
class StoppedClock {
public:
    // 2023-11-14 22:13:20 UTC.
    static constexpr std::int64_t kStart = 1'700'000'000;

    explicit StoppedClock(std::int64_t wallSeconds = kStart) { engine::Clock::setWallSeconds(wallSeconds); }
    ~StoppedClock() { engine::Clock::useSystemTime(); }
    StoppedClock(const StoppedClock&) = delete;
    StoppedClock& operator=(const StoppedClock&) = delete;

    void advance(double seconds) { engine::Clock::advance(seconds); }
};

}  // namespace testing_support
