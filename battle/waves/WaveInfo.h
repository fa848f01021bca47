#pragma once

#include <string>
#include <vector>

// One wave: its creeps in spawn order, each with its unit kind, the wait before it, its gold
// value, its lane (0 main, 1 left, 2 right, -1 random), its route position on the board and its
// health rate. Spawned creeps are passed over, not erased, so a wave is one block of memory.
struct WaveInfo {
    struct Creep {
        std::string name;
        float delay = 0;
        unsigned score = 0;
        int lane = -1;
        unsigned routeIndex = 0;
        float healthRate = 0;
    };
    std::vector<Creep> creeps;
    // The next creep to spawn.
    std::size_t next = 0;
    // Unit layer of the wave's routes.
    int type = 7;
    // Position of the wave in the level.
    int index = -1;
    // Seconds before the wave.
    float delay = 0;

    bool empty() const { return next >= creeps.size(); }
    // Creeps still to spawn.
    std::size_t size() const { return empty() ? 0 : creeps.size() - next; }
    const Creep& front() const { return creeps[next]; }
};
