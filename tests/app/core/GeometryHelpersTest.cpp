/*
 * Checks the angle, distance and circle helpers with small figures that can be worked out by hand.
 * Degenerate input gets its own cases, since repeated route points and empty counts must not
 * produce NaN or stale points. Comparisons are approximate where trigonometry or roots are
 * involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/core/geometry_helpers.h"

using engine::Vec2;

// With y pointing up, turning from (1, 0) to (0, 1) is counter-clockwise and so negative.
// Directions are measured from the positive x axis whatever the vector's length, and the opposite
// direction reads -180, not 180.
TEST(GeometryHelpers, AnglesArePositiveClockwiseInDegrees) {
    EXPECT_NEAR(getAngle({1, 0}, {0, 1}), -90, 1e-4);
    EXPECT_NEAR(getAngle({1, 0}, {0, -1}), 90, 1e-4);
    EXPECT_NEAR(getDirectionByVector({-1, 0}), -180, 1e-4);
    EXPECT_NEAR(getDirectionByVector({1, 1}), -45, 1e-4);
    EXPECT_NEAR(getDirectionByVector({3, 0}), 0, 1e-4);
}

TEST(GeometryHelpers, SegmentDistancesAndFeet) {
    const Vec2 a{0, 0}, b{10, 0};
    EXPECT_FLOAT_EQ(getDistance({5, 3}, a, b), 3);
    EXPECT_FLOAT_EQ(getDistance({50, -4}, a, b), 4) << "the line, not the segment";
    EXPECT_EQ(nearestPointOnLineSegment(a, b, {4, 7}), Vec2(4, 0));
    EXPECT_EQ(nearestPointOnLineSegment(a, b, {-1, 7}), Vec2(0, 0));
    EXPECT_EQ(nearestPointOnLineSegment(a, b, {11, 7}), Vec2(0, 0));
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment(a, b, {4, -7}), 7);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment(a, b, {10, 2}), 2);
    // Once the foot falls beyond an end, the huge value 1e37 stands for "not beside this segment";
    // a foot exactly on the end, as for (10, 2), still counts.
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment(a, b, {10.5f, 2}), 1e37f);
}

TEST(GeometryHelpers, DegenerateSegmentsActAsTheirFirstPoint) {
    const Vec2 a{3, 4};
    EXPECT_FLOAT_EQ(getDistance({3, 14}, a, a), 10);
    EXPECT_EQ(nearestPointOnLineSegment(a, a, {9, 9}), a);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment(a, a, {13, 4}), 10);

    // A lane with a repeated point: the minimum over its segments is the true distance.
    const std::vector<Vec2> lane{{0, 0}, {100, 0}, {100, 0}, {100, 100}};
    // Off both real segments' ends, so only the repeated point measures it.
    const Vec2 p{106, -8};
    // Starts below 1e37, so a segment that p is not beside can never become the minimum. The
    // repeated point (100, 0) is (6, -8) away from p, which gives the expected 10.
    float nearest = 2e36f;
    for (std::size_t i = 1; i < lane.size(); ++i) {
        float d = distanse_pointToLineSegment(lane[i - 1], lane[i], p);
        ASSERT_FALSE(std::isnan(d));
        nearest = std::min(nearest, d);
    }
    EXPECT_FLOAT_EQ(nearest, 10);
}

TEST(GeometryHelpers, RandomPointsLieOnTheCircle) {
    srand48(3);
    for (int i = 0; i < 20; ++i) {
        Vec2 p = getRandPointInPlace({10, 20}, 25);
        EXPECT_NEAR(p.distance({10, 20}), 25, 1e-3);
    }
}

// Four points are 90 degrees apart and run counter-clockwise, so a start of 90 gives (0, 10), then
// (-10, 0). The old contents are replaced, and a zero or negative count leaves the vector empty.
TEST(GeometryHelpers, PointsByRadiusSpreadEvenlyFromTheStartAngle) {
    std::vector<Vec2> points{{1, 1}};
    computePointsByRadius(points, 10, 4, 90);
    ASSERT_EQ(points.size(), 4u);
    const Vec2 expected[] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(points[i].fuzzyEquals(expected[i], 1e-4f)) << i;

    computePointsByRadius(points, 10, -3, 0);
    EXPECT_TRUE(points.empty());
    computePointsByRadius(points, 10, 0, 0);
    EXPECT_TRUE(points.empty());
}
