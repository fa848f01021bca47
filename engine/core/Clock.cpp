/*
 * Reports either the system's clocks or a pair of times held in one static record, chosen by a
 * flag in it. Each public call takes the record's mutex, so flag and times are read and changed
 * together. setWallSeconds() switches to the held pair, advance() moves both, and useSystemTime()
 * switches back, raising an offset where needed.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {

namespace {

struct Stopped {
    std::mutex mutex;
    bool active = false;
    // The wall time in seconds with a fraction, so that small steps add up.
    double wall = 0;
    double monotonic = 0;
    // Added to the system's monotonic time, so that a clock moved ahead and started again does
    // not go back.
    double offset = 0;
};

Stopped& stopped() {
    static Stopped state;
    return state;
}

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t systemWall() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t Clock::wallSeconds() {
    Stopped& state = stopped();
    std::lock_guard lock(state.mutex);
    return state.active ? std::int64_t(std::floor(state.wall)) : systemWall();
}

double Clock::monotonic() {
    Stopped& state = stopped();
    std::lock_guard lock(state.mutex);
    return state.active ? state.monotonic : steadySeconds() + state.offset;
}

void Clock::setWallSeconds(std::int64_t seconds) {
    Stopped& state = stopped();
    std::lock_guard lock(state.mutex);
    // Taken only when the clock was running: a second call while stopped changes the wall time and
    // leaves the monotonic time alone.
    if (!state.active) state.monotonic = steadySeconds() + state.offset;
    state.active = true;
    state.wall = double(seconds);
}

void Clock::advance(double seconds) {
    Stopped& state = stopped();
    std::lock_guard lock(state.mutex);
    // Written as a negation so that NaN is turned away too.
    if (!state.active || !(seconds > 0)) return;
    state.wall += seconds;
    state.monotonic += seconds;
}

void Clock::useSystemTime() {
    Stopped& state = stopped();
    std::lock_guard lock(state.mutex);
    // Stopped at 50 and advanced by 3600, monotonic is 3650; if the system now reads 60, the
    // offset becomes 3590 and readings go on from 3650. Without an advance the difference is -10
    // and the old offset stays.
    if (state.active) state.offset = std::max(state.offset, state.monotonic - steadySeconds());
    state.active = false;
}

bool Clock::isStopped() {
    Stopped& state = stopped();
    std::lock_guard lock(state.mutex);
    return state.active;
}

}  // namespace engine
