#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battle/board/UnitGrid.h"

namespace {

// Whether every point inside the box is among the query's answer, which is in ascending order.
void expectComplete(const UnitGrid& grid, const std::vector<engine::Vec2>& points, engine::Vec2 centre,
                    float half) {
    std::vector<std::uint32_t> found;
    ASSERT_TRUE(grid.query(centre, half, half, found));
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool inside = std::fabs(points[i].x - centre.x) <= half && std::fabs(points[i].y - centre.y) <= half;
        if (inside) {
            EXPECT_NE(std::find(found.begin(), found.end(), std::uint32_t(i)), found.end())
                << "point " << i << " at " << points[i].x << "x" << points[i].y << " missed from " << centre.x
                << "x" << centre.y;
        }
    }
}

// Sparse sets (a few points among many that go into no cell), crowds with far strays, and points
// moved out of the set's first extent: no query misses a point in its box, near or far from the
// points.
TEST(UnitGridTest, AQueryNeverMissesAPointInItsBox) {
    const float kNowhere = std::nanf("");
    struct Case {
        int count;
        int everyNth;  // the others go into no cell
        float spread;
    };
    const Case cases[] = {{500, 50, 400}, {500, 1, 300}, {40, 1, 1e5f}, {1, 1, 10}, {300, 300, 100}};
    srand48(3);
    for (const Case& c : cases) {
        std::vector<engine::Vec2> points;
        for (int i = 0; i < c.count; ++i)
            points.push_back(i % c.everyNth
                                 ? engine::Vec2(kNowhere, kNowhere)
                                 : engine::Vec2(float(drand48() * c.spread), float(drand48() * c.spread)));
        UnitGrid grid;
        grid.build(points, 30);
        for (int q = 0; q < 60; ++q)
            expectComplete(
                grid, points,
                {float(drand48() * 3 * c.spread - c.spread), float(drand48() * 3 * c.spread - c.spread)},
                float(10 + drand48() * 120));
        // Moved far outside where the points were built.
        for (int i = 0; i < c.count; i += c.everyNth * 3) {
            points[std::size_t(i)] = {c.spread * 4, -c.spread * 2};
            grid.move(std::size_t(i), points[std::size_t(i)]);
        }
        expectComplete(grid, points, {c.spread * 4 + 5, -c.spread * 2 - 5}, 20);
        expectComplete(grid, points, {c.spread / 2, c.spread / 2}, c.spread);
    }
}

}  // namespace
