#pragma once

#include <deque>
#include <string>

// One wave: per creep, in spawn order (front first), its unit kind, the wait before it, its gold value, its
// lane (0 main, 1 left, 2 right, -1 random), its route position on the board and its health rate.
struct WaveInfo {
    std::deque<std::string> names;
    std::deque<float> delays;
    std::deque<unsigned> scores;
    std::deque<int> lanes;
    std::deque<unsigned> routeIndices;
    std::deque<float> healthRates;
    // Unit layer of the wave's routes.
    int type = 7;
    // Position of the wave in the level.
    int index = -1;
    // Seconds before the wave.
    float delay = 0;

    bool empty() const { return names.empty(); }
    std::size_t size() const { return names.size(); }
};
