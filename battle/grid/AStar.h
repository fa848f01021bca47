#pragma once

#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Ref.h"

// A* search over a grid of walkable cells, four neighbours a cell. The cells keep the search state
// of the last search, so a map is searched by one caller at a time (main thread only).
class AStar {
public:
    struct Cell {
        int row = 0;
        int column = 0;
        float g = 0;
        float h = 0;
        float f = 0;
        Cell* parent = nullptr;
        bool passed = false;
    };

    // The cells in rows, the cell (r, c) at columns * r + c.
    class Map : public engine::Ref {
    public:
        Map(int rows, int columns);
        int rows() const { return rows_; }
        int columns() const { return columns_; }
        bool contains(int row, int column) const {
            return row >= 0 && column >= 0 && row < rows_ && column < columns_;
        }
        // Null outside the map.
        Cell* cell(int row, int column);
        std::vector<Cell>& cells() { return cells_; }

    private:
        int rows_;
        int columns_;
        std::vector<Cell> cells_;
    };

    // The path from start to goal, both included. When the goal cannot be reached, the path to the
    // explored cell nearest to it: the search never fails on cells of the map.
    static std::vector<Cell*> find(Map& map, Cell* start, Cell* goal);
    // Squared grid distance: 1 between neighbours.
    static float estimate(const Cell& a, const Cell& b);
};
