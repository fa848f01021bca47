/*
 * Converts between points and the diamond cells of a grid, and finds paths over them. Walkable
 * flags sit in a map shared between copies, while each grid holds its own offset and a table of
 * cell centres derived from it. That table, in row order, gives a cell's position by index and a
 * point's cell by a full scan. A path query goes from points to cells, through the search, and
 * back to centres.
 */
#include "battle/grid/AStarGrid.h"

#include <string>

#include "app/core/conversions.h"
#include "engine/runtime/Director.h"

IntrusivePtr<AStarGrid> AStarGrid::create(pugi::xml_node node) {
    return create(node.attribute("rows").as_int(19), node.attribute("cols").as_int(22),
                  strTo<engine::Size>(node.attribute("cellsize").as_string("73x36")),
                  strTo<engine::Vec2>(node.attribute("offset").as_string("0x0")),
                  node.attribute("grid").as_string(""));
}

IntrusivePtr<AStarGrid> AStarGrid::create(int rows, int columns, engine::Size cellSize, engine::Vec2 offset,
                                          const std::string& cells) {
    auto grid = make_intrusive<AStarGrid>();
    grid->map_ = make_intrusive<AStar::Map>(rows, columns);
    grid->rows_ = grid->map_->rows();
    grid->columns_ = grid->map_->columns();
    grid->cellSize_ = cellSize;
    grid->offset_ = offset;
    grid->screenShift_ = {0, engine::Director::instance().getDesignSize().height};
    std::vector<AStar::Cell>& all = grid->map_->cells();
    // One character a cell, row by row: '0' blocks, any other opens. Cells past the end of a short
    // string stay blocked.
    for (std::size_t i = 0; i < all.size() && i < cells.size(); ++i) all[i].passed = cells[i] != '0';
    // Reads the sizes, offset and shift, so it has to follow their assignment.
    grid->fillCentres();
    return grid;
}

IntrusivePtr<AStarGrid> AStarGrid::copy() const {
    auto grid = make_intrusive<AStarGrid>();
    grid->rows_ = rows_;
    grid->columns_ = columns_;
    grid->cellSize_ = cellSize_;
    grid->offset_ = offset_;
    grid->screenShift_ = screenShift_;
    grid->map_ = map_;
    grid->centres_ = centres_;
    return grid;
}

void AStarGrid::setOffset(engine::Vec2 offset) {
    offset_ = offset;
    fillCentres();
}

void AStarGrid::fillCentres() {
    centres_.clear();
    centres_.reserve(std::size_t(rows_) * columns_);
    int half = columns_ / 2;
    float w = cellSize_.width, h = cellSize_.height;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            // With 22 columns and 73x36 cells, half is 11, so cell (0, 0) lies at (401.5, 198)
            // before the offsets. A further row adds 36.5 to x, a further column subtracts it, and
            // both lower y by 18.
            centres_.push_back({float(r - c + half) * w / 2 + offset_.x + screenShift_.x,
                                float(half - r - c) * h / 2 + offset_.y + screenShift_.y});
        }
    }
}

engine::Vec2 AStarGrid::getCellPosition(int row, int column) const {
    if (!map_->contains(row, column)) return {};
    return centres_[std::size_t(row) * columns_ + column];
}

void AStarGrid::getCellInLocation(engine::Vec2 point, int& row, int& column) const {
    // Squared, like the distances compared with it: 1000 * 1000. On a tie the earlier cell wins.
    float best = 1000000.f;
    std::size_t index = 0;
    for (std::size_t i = 0; i < centres_.size(); ++i) {
        float dx = centres_[i].x - point.x, dy = centres_[i].y - point.y;
        float distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    row = columns_ > 0 ? int(index / columns_) : 0;
    column = columns_ > 0 ? int(index % columns_) : 0;
}

bool AStarGrid::isPassed(int row, int column) const {
    const AStar::Cell* cell = map_->cell(row, column);
    return cell && cell->passed;
}

void AStarGrid::setPassed(int row, int column, bool passed) {
    if (AStar::Cell* cell = map_->cell(row, column)) cell->passed = passed;
}

std::vector<engine::Vec2> AStarGrid::buildPath(engine::Vec2 from, engine::Vec2 to) const {
    // Without cells the look-up below would still answer (0, 0), and the search would be handed
    // null cells.
    if (centres_.empty()) return {};
    int fromRow, fromColumn, toRow, toColumn;
    getCellInLocation(from, fromRow, fromColumn);
    getCellInLocation(to, toRow, toColumn);
    std::vector<engine::Vec2> path;
    for (AStar::Cell* cell : AStar::find(*map_, map_->cell(fromRow, fromColumn), map_->cell(toRow, toColumn)))
        path.push_back(getCellPosition(cell->row, cell->column));
    return path;
}
