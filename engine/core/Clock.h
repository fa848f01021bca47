#pragma once

#include <cstdint>

namespace engine {

// The time as the game reads it: calendar seconds for what is stored across runs (free time,
// daily rewards, refill timers) and a monotonic time for measuring spans within one run. Tests
// stop both and move them by hand, so that a timer of hours runs out in a step.
class Clock {
public:
    // Seconds since the epoch.
    static std::int64_t wallSeconds();
    // Seconds since an unspecified start; never goes back.
    static double monotonic();

    // Stops the clock at the given wall time; the monotonic time stops where it is. Until
    // useSystemTime(), both move only by advance().
    static void setWallSeconds(std::int64_t seconds);
    // Moves a stopped clock forward (both times) by `seconds`; ignored while the clock runs.
    static void advance(double seconds);
    static void useSystemTime();
    static bool isStopped();
};

}  // namespace engine
