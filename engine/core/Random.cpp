#include "engine/core/Random.h"

#include <random>
#include <utility>

namespace engine {

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 engine{0x5eed};
    return engine;
}
}  // namespace

void Random::seed(std::uint64_t seed) { generator().seed(seed); }

int Random::rangeInt(int low, int high) {
    if (low > high) std::swap(low, high);
    return std::uniform_int_distribution<int>(low, high)(generator());
}

float Random::unit() {
    // 24 random bits give every float in [0, 1) on a uniform grid and never 1.0.
    return static_cast<float>(generator()() >> 40) * (1.0f / 16777216.0f);
}

float Random::rangeFloat(float low, float high) { return low + (high - low) * unit(); }

}  // namespace engine
