#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"

// Buckets of points by square cells, so a range query looks at the few points near it instead of
// all of them. A query may return points outside the range but never misses one inside it, and
// returns indices in ascending order: callers test the candidates exactly as a walk over the whole
// list would, in the same order. Points that are not finite go into no cell and are never
// returned. Storage is kept between builds, so a frame's grid allocates nothing once warm.
class UnitGrid {
public:
    // The points' bounds split into cells of about cellSize.
    void build(const std::vector<engine::Vec2>& points, float cellSize);
    // Takes a point out, or puts it in its cell again at a new position.
    void erase(std::size_t index);
    void move(std::size_t index, engine::Vec2 to);
    // Indices of the points that may lie within halfWidth across and halfHeight up or down of
    // centre, ascending. False (out untouched) when the centre or the sizes are not finite: the
    // caller then walks the whole list.
    bool query(engine::Vec2 centre, float halfWidth, float halfHeight, std::vector<std::uint32_t>& out) const;

private:
    static void bounds(std::vector<float>& values, float cellSize, float& low, float& high);
    int column(float x) const;
    int row(float y) const;
    int cellOf(engine::Vec2 point) const;

    engine::Vec2 origin_;
    float cellSize_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<std::uint32_t>> cells_;
    // The cell of each point, −1 for none.
    std::vector<int> cellOfPoint_;
    std::vector<float> xs_, ys_;
    // Every point put in a cell lies within these (erased ones may have widened them).
    engine::Vec2 low_, high_;
    bool empty_ = true;
};
