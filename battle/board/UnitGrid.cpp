/*
 * Sorts points into square cells and answers box queries from the cells the box touches. build()
 * sets the cell layout, which then stays fixed while erase() and move() shift single points.
 * cells_ and cellOfPoint_ must always agree, because erase() finds a point's bucket through the
 * latter. Points and query edges go through the same clamped column() and row(), so a point in the
 * box always lies in a visited cell.
 */
#include "battle/board/UnitGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A grid wider than this per side gets larger cells instead.
constexpr int kMaxCellsPerSide = 128;

bool finite(engine::Vec2 point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

}  // namespace

// The bounds of the values, or of their middle 90 % when the whole would need cells larger than
// cellSize: a few strays far away then share the border cells instead of making every cell huge.
void UnitGrid::bounds(std::vector<float>& values, float cellSize, float& low, float& high) {
    low = high = 0;
    if (values.empty()) return;
    auto [min, max] = std::minmax_element(values.begin(), values.end());
    low = *min;
    high = *max;
    if ((high - low) / cellSize < float(kMaxCellsPerSide)) return;
    // Five percent goes from each end: of 200 values cut is 10, so low is the 11th smallest and
    // high the 11th largest. Below 20 values nothing is cut. nth_element reorders values, so xs_
    // and ys_ no longer pair up afterwards.
    std::size_t cut = values.size() / 20;
    std::nth_element(values.begin(), values.begin() + long(cut), values.end());
    low = values[cut];
    std::nth_element(values.begin(), values.end() - 1 - long(cut), values.end());
    high = values[values.size() - 1 - cut];
}

void UnitGrid::build(const std::vector<engine::Vec2>& points, float cellSize) {
    xs_.clear();
    ys_.clear();
    for (const engine::Vec2& point : points) {
        if (!finite(point)) continue;
        xs_.push_back(point.x);
        ys_.push_back(point.y);
    }
    cellSize = std::max(cellSize, 1e-3f);
    // The points' whole extent, before bounds() may trim strays off.
    if (!xs_.empty()) {
        auto [lowX, highX] = std::minmax_element(xs_.begin(), xs_.end());
        auto [lowY, highY] = std::minmax_element(ys_.begin(), ys_.end());
        low_ = {*lowX, *lowY};
        high_ = {*highX, *highY};
    }
    empty_ = xs_.empty();
    float minX, maxX, minY, maxY;
    bounds(xs_, cellSize, minX, maxX);
    bounds(ys_, cellSize, minY, maxY);
    origin_ = {minX, minY};
    float extent = std::max(maxX - minX, maxY - minY);
    // Cells grow until the longer side fits the limit: an extent of 1270 with a wanted size of 5
    // gets cells of 10, and 1270 / 10 + 1 makes 128 columns.
    cellSize_ = std::max(cellSize, extent / float(kMaxCellsPerSide - 1));
    if (!std::isfinite(cellSize_)) cellSize_ = 1e30f;
    columns_ = std::clamp(int((maxX - minX) / cellSize_) + 1, 1, kMaxCellsPerSide);
    rows_ = std::clamp(int((maxY - minY) / cellSize_) + 1, 1, kMaxCellsPerSide);
    std::size_t count = std::size_t(columns_) * std::size_t(rows_);
    // The vector only grows, and clearing keeps each bucket's capacity. Cells beyond count may
    // hold old indices, but clamped columns and rows never reach them.
    if (cells_.size() < count) cells_.resize(count);
    for (std::size_t i = 0; i < count; ++i) cells_[i].clear();
    cellOfPoint_.assign(points.size(), -1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!finite(points[i])) continue;
        int cell = cellOf(points[i]);
        cellOfPoint_[i] = cell;
        cells_[std::size_t(cell)].push_back(std::uint32_t(i));
    }
}

// Points beyond the bounds count in the border cells, so every query stays complete.
int UnitGrid::column(float x) const {
    float c = std::floor((x - origin_.x) / cellSize_);
    // The limits are compared as floats, because converting a float outside int's range is
    // undefined.
    return c <= 0 ? 0 : c >= float(columns_ - 1) ? columns_ - 1 : int(c);
}

int UnitGrid::row(float y) const {
    float r = std::floor((y - origin_.y) / cellSize_);
    return r <= 0 ? 0 : r >= float(rows_ - 1) ? rows_ - 1 : int(r);
}

int UnitGrid::cellOf(engine::Vec2 point) const {
    return row(point.y) * columns_ + column(point.x);
}

// index must be below the size of the last build's points. Erasing a point that is in no cell does
// nothing.
void UnitGrid::erase(std::size_t index) {
    int cell = cellOfPoint_[index];
    if (cell < 0) return;
    std::vector<std::uint32_t>& bucket = cells_[std::size_t(cell)];
    bucket.erase(std::find(bucket.begin(), bucket.end(), std::uint32_t(index)));
    cellOfPoint_[index] = -1;
}

void UnitGrid::move(std::size_t index, engine::Vec2 to) {
    // A position that is not finite takes the point out, and a finite one brings an erased point
    // back.
    int cell = finite(to) ? cellOf(to) : -1;
    if (cell >= 0) {
        // The box must widen even when the cell stays the same, hence before the return below: a
        // point can leave the box within its cell, and query() would then wrongly skip it. With no
        // points yet the old corners mean nothing and are replaced.
        low_ = empty_ ? to : engine::Vec2(std::min(low_.x, to.x), std::min(low_.y, to.y));
        high_ = empty_ ? to : engine::Vec2(std::max(high_.x, to.x), std::max(high_.y, to.y));
        empty_ = false;
    }
    if (cell == cellOfPoint_[index]) return;
    erase(index);
    cellOfPoint_[index] = cell;
    if (cell >= 0) cells_[std::size_t(cell)].push_back(std::uint32_t(index));
}

bool UnitGrid::query(engine::Vec2 centre, float halfWidth, float halfHeight,
                     std::vector<std::uint32_t>& out) const {
    if (!finite(centre) || !std::isfinite(halfWidth) || !std::isfinite(halfHeight)) return false;
    out.clear();
    // A box clear of every point finds none: most of a creep's searches for the few heroes.
    if (empty_ || centre.x + halfWidth < low_.x || centre.x - halfWidth > high_.x ||
        centre.y + halfHeight < low_.y || centre.y - halfHeight > high_.y)
        return true;
    // Whole cells are taken: with origin 0 and cells of 10, a centre at 25 and half width 8 span
    // 17 to 33, columns 1 to 3, so a point at 12 is returned too.
    int c0 = column(centre.x - halfWidth), c1 = column(centre.x + halfWidth);
    int r0 = row(centre.y - halfHeight), r1 = row(centre.y + halfHeight);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const std::vector<std::uint32_t>& bucket = cells_[std::size_t(r * columns_ + c)];
            out.insert(out.end(), bucket.begin(), bucket.end());
        }
    // Buckets are joined row by row, and move() appends out of order, so only this sort gives the
    // ascending indices.
    std::sort(out.begin(), out.end());
    return true;
}
