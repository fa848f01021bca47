#pragma once

#include <cstdint>

namespace engine {

// The engine's shared random stream, separate from the C library's lrand48 so that drawing from
// one never shifts the other. Seed it in tests for reproducible battles.
class Random {
public:
    static void seed(std::uint64_t seed);
    // Uniform integer in [low, high], both included; low > high are swapped.
    static int rangeInt(int low, int high);
    // Uniform float in [0, 1).
    static float unit();
    // Uniform float in [low, high).
    static float rangeFloat(float low, float high);
};

}  // namespace engine
