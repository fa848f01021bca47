#pragma once

#include <cstdint>

namespace engine {

// The engine's shared random stream, separate from the C library's lrand48 so that drawing from
// one never shifts the other. Every draw is the engine's own integer arithmetic (xoshiro256**
// seeded through splitmix64), so one seed gives the same stream with every compiler and standard
// library: seed it for reproducible battles and replays.
class Random {
public:
    static void seed(std::uint64_t seed);
    // Uniform integer in [low, high], both included; low > high are swapped.
    static int rangeInt(int low, int high);
    // Uniform float in [0, 1).
    static float unit();
    // Uniform float in [low, high).
    static float rangeFloat(float low, float high);
    // The next 64 raw bits of the stream.
    static std::uint64_t next();
};

}  // namespace engine
