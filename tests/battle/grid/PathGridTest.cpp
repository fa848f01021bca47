/*
 * Builds path grids from XML and checks their main uses: finding the cell at a point and back,
 * telling and changing which cells are walkable, and building a path between two points. Paths
 * come back as points, which the tests turn into rows and columns to compare. The last tests use
 * grids without cells and cells past the edges, where reads say blocked and writes change nothing.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "battle/grid/AStarGrid.h"
#include "support/BattleFixture.h"

namespace {

class PathGridTest : public BattleDataTest {
protected:
    static IntrusivePtr<AStarGrid> grid(const char* xml) {
        pugi::xml_document document;
        document.load_string(xml);
        return AStarGrid::create(document.document_element());
    }
    // Row and column of the cell at a point.
    static std::pair<int, int> cellAt(const AStarGrid& grid, engine::Vec2 point) {
        // Starting from -1 shows whether the call filled both in, as 0 is a valid row and column.
        int row = -1, column = -1;
        grid.getCellInLocation(point, row, column);
        return {row, column};
    }
    static std::vector<std::pair<int, int>> cells(const AStarGrid& grid,
                                                  const std::vector<engine::Vec2>& path) {
        std::vector<std::pair<int, int>> result;
        for (engine::Vec2 point : path) result.push_back(cellAt(grid, point));
        return result;
    }
};

TEST_F(PathGridTest, CellCentresFollowTheDiamondLayout) {
    auto defaults = grid("<grid/>");
    ASSERT_EQ(defaults->rows(), 19);
    ASSERT_EQ(defaults->columns(), 22);
    float height = engine::Director::instance().getDesignSize().height;
    EXPECT_FLOAT_EQ(defaults->getCellPosition(0, 0).x, 401.5f);
    EXPECT_FLOAT_EQ(defaults->getCellPosition(0, 0).y, 198 + height);
    EXPECT_EQ(cellAt(*defaults, defaults->getCellPosition(7, 3)), std::make_pair(7, 3));
    EXPECT_EQ(cellAt(*defaults, {-5000, -5000}), std::make_pair(0, 0));
    // Rows run from 0 to 18, so 19 is the first past the end and gives the zero point.
    EXPECT_EQ(defaults->getCellPosition(19, 0), engine::Vec2());
}

TEST_F(PathGridTest, ShortTextLeavesTheRestBlockedAndCopiesShareCells) {
    // The text fills the cells row by row: 110 is the first row and the last 1 opens (1, 0); the
    // two cells left without text stay blocked.
    auto small = grid(R"(<grid rows="2" cols="3" grid="1101"/>)");
    EXPECT_TRUE(small->isPassed(0, 0));
    EXPECT_FALSE(small->isPassed(0, 2));
    EXPECT_TRUE(small->isPassed(1, 0));
    EXPECT_FALSE(small->isPassed(1, 1));
    auto copy = small->copy();
    copy->setPassed(1, 1, true);
    EXPECT_TRUE(small->isPassed(1, 1));
}

TEST_F(PathGridTest, PathsWalkAroundWallsAndEndNearestToAnUnreachableGoal) {
    // The middle column is a wall with a gap at the bottom.
    auto walled = grid(R"(<grid rows="3" cols="3" grid="101101111"/>)");
    auto path =
        cells(*walled, walled->buildPath(walled->getCellPosition(0, 0), walled->getCellPosition(0, 2)));
    // Each step crosses a side and not a corner, so the way round the wall takes seven cells,
    // start and goal included.
    std::vector<std::pair<int, int>> around{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}};
    EXPECT_EQ(path, around);

    // The rows are 100, 100 and 111, so the right column is open only at the bottom.
    auto closed = grid(R"(<grid rows="3" cols="3" grid="100100111"/>)");
    // The blocked goal (1, 2) is cut off; (2, 2), at squared distance 1, is the reachable cell
    // nearest to it.
    auto nearest =
        cells(*closed, closed->buildPath(closed->getCellPosition(0, 0), closed->getCellPosition(1, 2)));
    ASSERT_FALSE(nearest.empty());
    EXPECT_EQ(nearest.front(), std::make_pair(0, 0));
    EXPECT_EQ(nearest.back(), std::make_pair(2, 2));

    // Start and goal in one cell give that cell, not an empty path.
    auto same =
        cells(*walled, walled->buildPath(walled->getCellPosition(1, 0), walled->getCellPosition(1, 0)));
    EXPECT_EQ(same, (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(PathGridTest, EmptyOrNegativeSizesGiveAGridWithoutCells) {
    for (const char* xml : {R"(<grid rows="0" cols="22" grid="111"/>)", R"(<grid rows="19" cols="0"/>)",
                            R"(<grid rows="-3" cols="-4"/>)"}) {
        SCOPED_TRACE(xml);
        auto empty = grid(xml);
        EXPECT_FALSE(empty->isPassed(0, 0));
        EXPECT_EQ(empty->getCellPosition(0, 0), engine::Vec2());
        EXPECT_TRUE(empty->buildPath({0, 0}, {100, 100}).empty());
        // Even without cells the answer is (0, 0), a cell that isPassed reports as blocked above.
        int row = -1, column = -1;
        empty->getCellInLocation({10, 10}, row, column);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, 0);
    }
}

TEST_F(PathGridTest, CellsOutsideTheGridAreNeverWalkableAndNeverWritten) {
    auto full = grid(R"(<grid rows="19" cols="22" grid="1"/>)");
    // A script rectangle "30x30,5x5" covers only cells past the grid.
    for (int row = 30; row < 35; ++row)
        for (int column = 30; column < 35; ++column) full->setPassed(row, column, true);
    full->setPassed(-1, 0, true);
    // Unchecked, column 22 of row 0 would be the same place as (1, 0) in a row-by-row store, 0 *
    // 22 + 22. That cell is read back below to show that nothing spilled over.
    full->setPassed(0, 22, true);
    EXPECT_FALSE(full->isPassed(30, 30));
    EXPECT_FALSE(full->isPassed(-1, 0));
    EXPECT_FALSE(full->isPassed(0, 22));
    EXPECT_FALSE(full->isPassed(1, 0));
    EXPECT_TRUE(full->isPassed(0, 0));
}

}  // namespace
