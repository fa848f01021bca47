#pragma once

namespace engine {
class Node;
}

// The map's objects node is a sort scope: units and decorations draw there by y at global z 0,
// and what must lie under or over every unit has a global z of its own, so that each of these
// draws in one run whatever units lie between. Outside the map the values mean nothing: the
// interface and the windows above it still draw over the whole map.
struct MapDrawOrder {
    // Tower-place markers, on the ground.
    static constexpr int places = -1;
    static constexpr int units = 0;
    // Effects on units: flames (and the magic towers' braziers, by the "globalzorder" of their
    // descriptions), sparks of lightning, ice blocks.
    static constexpr int fire = 1;
    static constexpr int sparks = 2;
    static constexpr int ice = 3;
    // Health bars over their units and the effects on them; damage numbers over everything.
    static constexpr int bars = 4;
    static constexpr int numbers = 5;

    // Gives the node and everything under it the global z.
    static void set(engine::Node* node, int z);
};
