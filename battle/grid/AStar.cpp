/*
 * Searches a grid of cells for a path in four directions, and falls back to the reached cell
 * nearest to the goal when the goal can't be reached. The search keeps its costs and parent links
 * in the map's own cells, so a map serves one search at a time and the next search overwrites
 * them. The returned pointers belong to the map.
 */
#include "battle/grid/AStar.h"

#include <algorithm>

AStar::Map::Map(int rows, int columns)
    : rows_(std::max(rows, 0)), columns_(rows_ > 0 ? std::max(columns, 0) : 0) {
    // Either both sizes are positive or both are 0, so an empty map has no valid row or column.
    if (columns_ == 0) rows_ = 0;
    cells_.resize(std::size_t(rows_) * std::size_t(columns_));
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            Cell& cell = cells_[std::size_t(r) * columns_ + c];
            cell.row = r;
            cell.column = c;
        }
    }
}

AStar::Cell* AStar::Map::cell(int row, int column) {
    return contains(row, column) ? &cells_[std::size_t(row) * columns_ + column] : nullptr;
}

// The squared distance: 1 between neighbours, so g counts steps, but 25 for 3 rows and 4 columns.
// Far cells thus weigh heavily, which pulls the search towards the goal, and the path found need
// not be the shortest.
float AStar::estimate(const Cell& a, const Cell& b) {
    float dr = float(a.row - b.row);
    float dc = float(a.column - b.column);
    return dr * dr + dc * dc;
}

namespace {

std::vector<AStar::Cell*> pathTo(AStar::Cell* cell) {
    std::vector<AStar::Cell*> path;
    // The parent links lead from the end back to the start, whose parent is null, hence the
    // reversal.
    for (; cell; cell = cell->parent) path.push_back(cell);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

std::vector<AStar::Cell*> AStar::find(Map& map, Cell* start, Cell* goal) {
    if (!start || !goal) return {};
    // The open and closed flags live beside the cells, so that membership is one look-up.
    enum : char { kNone, kOpen, kClosed };
    std::vector<char> state(map.cells().size(), kNone);
    auto stateOf = [&](const Cell* cell) -> char& {
        // Start and goal must be cells of this map, as their row and column index the flags
        // directly.
        return state[std::size_t(cell->row) * map.columns() + cell->column];
    };
    // Clears what an earlier search left; an old parent link on the start would lengthen the path.
    for (Cell& cell : map.cells()) {
        cell.g = cell.h = cell.f = 0;
        cell.parent = nullptr;
    }
    std::vector<Cell*> open{start};
    std::vector<Cell*> closed;
    stateOf(start) = kOpen;
    start->h = estimate(*start, *goal);
    start->f = start->h;
    constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    while (!open.empty()) {
        // Among equal values of f the cell opened earliest wins.
        auto best = std::min_element(open.begin(), open.end(),
                                     [](const Cell* a, const Cell* b) { return a->f < b->f; });
        // The pointer is taken out before erase makes the iterator invalid.
        Cell* current = *best;
        if (current == goal) return pathTo(current);
        open.erase(best);
        closed.push_back(current);
        stateOf(current) = kClosed;
        for (const auto& step : kSteps) {
            Cell* next = map.cell(current->row + step[0], current->column + step[1]);
            // A closed cell is not opened again. A goal that isn't passable is never entered, so
            // the search ends at the nearest cell; the start itself is not tested.
            if (!next || !next->passed || stateOf(next) == kClosed) continue;
            float tentative = current->g + estimate(*current, *next);
            if (stateOf(next) == kOpen) {
                // An open cell changes its parent only for a strictly cheaper way.
                if (!(tentative < next->g)) continue;
            } else {
                open.push_back(next);
                stateOf(next) = kOpen;
            }
            next->parent = current;
            next->g = tentative;
            next->h = estimate(*next, *goal);
            next->f = next->g + next->h;
        }
    }
    if (closed.empty()) return {};
    // The closed cells are those reachable from the start, the start included, so the path holds
    // at least that cell. The smallest h decides, and the cell closed first wins a tie.
    Cell* nearest = *std::min_element(closed.begin(), closed.end(),
                                      [](const Cell* a, const Cell* b) { return a->h < b->h; });
    return pathTo(nearest);
}
