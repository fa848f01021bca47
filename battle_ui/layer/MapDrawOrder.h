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
    // Effects over units, one band per picture so that each draws in one run: flames (and the
    // magic towers' braziers, by the "globalzorder" of their descriptions), effects built from a
    // description (next to the bullet bursts, whose pictures they often share), bullet bursts,
    // lightning bolts and their sparks, healing, laser beams, ice blocks.
    static constexpr int fire = 1;
    static constexpr int custom = 2;
    static constexpr int bursts = 3;
    static constexpr int bolts = 4;
    static constexpr int sparks = 5;
    static constexpr int healing = 6;
    static constexpr int beams = 7;
    static constexpr int ice = 8;
    // Health bars over their units and the effects on them; damage numbers over everything.
    static constexpr int bars = 9;
    static constexpr int numbers = 10;

    // Gives the node and everything under it the global z.
    static void set(engine::Node* node, int z);
};
