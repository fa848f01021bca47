#include "engine/core/Random.h"

#include <utility>

namespace engine {

namespace {

struct State {
    std::uint64_t s[4];
};

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

State seeded(std::uint64_t seed) {
    // splitmix64 never yields four zero words, the one state xoshiro cannot leave.
    State state;
    for (std::uint64_t& word : state.s) word = splitmix64(seed);
    return state;
}

State& state() {
    static State stream = seeded(0x5eed);
    return stream;
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// 32 uniform bits.
std::uint32_t next32() {
    return std::uint32_t(Random::next() >> 32);
}

}  // namespace

void Random::seed(std::uint64_t seed) {
    state() = seeded(seed);
}

std::uint64_t Random::next() {
    std::uint64_t* s = state().s;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int Random::rangeInt(int low, int high) {
    if (low > high) std::swap(low, high);
    // Up to 2^32 values: a 32-bit draw scaled by multiplication, with the few draws that would
    // favour the lower values rejected, so every value is exactly as likely.
    const std::uint64_t span = std::uint64_t(std::int64_t(high) - std::int64_t(low)) + 1;
    std::uint64_t offset;
    if (span > 0xffffffffull) {
        offset = next32();
    } else {
        const std::uint32_t span32 = std::uint32_t(span);
        const std::uint32_t threshold = std::uint32_t(-span32) % span32;
        std::uint64_t product = std::uint64_t(next32()) * span32;
        while (std::uint32_t(product) < threshold) product = std::uint64_t(next32()) * span32;
        offset = product >> 32;
    }
    return int(std::int64_t(low) + std::int64_t(offset));
}

float Random::unit() {
    // 24 random bits give every float in [0, 1) on a uniform grid and never 1.0.
    return float(next() >> 40) * (1.0f / 16777216.0f);
}

float Random::rangeFloat(float low, float high) {
    return low + (high - low) * unit();
}

}  // namespace engine
