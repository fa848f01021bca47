#pragma once

#include <utility>
#include <vector>

#include "engine/core/Geometry.h"

// The route a player draws for a road mover: cell centres and their grid cells, kept as two
// parallel lists that every change keeps in step.
struct RouteDrawing {
    using Cell = std::pair<int, int>;  // (column, row)

    std::vector<engine::Vec2> points;
    std::vector<Cell> cells;

    // Appends a cell unless its centre repeats the last point (the origin when empty); true when
    // it was added.
    bool append(engine::Vec2 centre, Cell cell, engine::Vec2 origin);
    // Drops the points a straight line or a diagonal step makes needless.
    void simplify();
    // Sum of the segment lengths, from the origin through every point.
    float length(engine::Vec2 origin) const;
    void clear();
    static bool neighbours(const Cell& a, const Cell& b);
};
