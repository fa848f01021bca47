#include "app/core/DeInt.h"

#include <atomic>
#include <chrono>

namespace {

// Masks differ per instance and per run; they need no quality beyond that.
std::uint32_t nextMask() {
    static std::atomic<std::uint64_t> state{
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u};
    std::uint64_t x = state.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x) | 1u;
}

}  // namespace

DeInt::DeInt(int value) : mask_(nextMask()) {
    set(value);
}
