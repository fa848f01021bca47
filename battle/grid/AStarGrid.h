#pragma once

#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "battle/grid/AStar.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

// The walkable cells of a level, laid over the isometric map as diamonds: cell (0, 0) at the top
// centre, rows going down to the right, columns down to the left. Copies share the cells, so a
// walkability change made through one is seen by all. A grid with fewer than one row or column has
// no cells: nothing is walkable and every path is empty.
class AStarGrid : public engine::Ref {
public:
    // From a map's "grid" element ("rows", "cols", "cellsize", "offset", "grid"); a null element
    // gives the defaults with every cell blocked.
    static IntrusivePtr<AStarGrid> create(pugi::xml_node node);
    static IntrusivePtr<AStarGrid> create(int rows, int columns, engine::Size cellSize,
                                          engine::Vec2 offset = {}, const std::string& cells = "");
    IntrusivePtr<AStarGrid> copy() const;

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    engine::Size cellSize() const { return cellSize_; }
    virtual engine::Vec2 getOffset() const { return offset_; }
    virtual void setOffset(engine::Vec2 offset);

    // (0, 0) outside the grid.
    engine::Vec2 getCellPosition(int row, int column) const;
    // The cell whose centre is nearest to point; (0, 0) when none is within 1000.
    void getCellInLocation(engine::Vec2 point, int& row, int& column) const;
    // False outside the grid; setPassed ignores cells outside it.
    bool isPassed(int row, int column) const;
    void setPassed(int row, int column, bool passed);
    // The centres of the cells from the cell at from to the cell at to (or the reachable cell
    // nearest to it), the start cell included.
    std::vector<engine::Vec2> buildPath(engine::Vec2 from, engine::Vec2 to) const;

private:
    void fillCentres();

    int rows_ = 0;
    int columns_ = 0;
    engine::Size cellSize_;
    engine::Vec2 offset_;
    engine::Vec2 screenShift_;
    IntrusivePtr<AStar::Map> map_;
    std::vector<engine::Vec2> centres_;
};
