/*
 * Checks the two jobs of a helper for dragging a map node: holding a wanted position within limits
 * that keep the map over the screen, and turning a finger's movement into a shift in the parent's
 * units. Both depend on the scales above the map, so a small parent and map tree is built anew for
 * every case. Zero, negative and not-a-number inputs are mixed in to show that results stay
 * finite.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Node.h"
#include "framework/menus/ScrollTouchInfo.h"

namespace {

using engine::Vec2;

// A 960 x 640 map node under a parent, seen through a 960 x 640 screen.
struct Tree {
    IntrusivePtr<engine::Node> parent = make_intrusive<engine::Node>();
    IntrusivePtr<engine::Node> map = make_intrusive<engine::Node>();
    // Declared last and so released first, while the tree still holds the map it was created for.
    IntrusivePtr<ScrollTouchInfo> info;

    Tree(float parentScale, float mapScale) {
        parent->addChild(map.get());
        parent->setScale(parentScale);
        map->setScale(mapScale);
        map->setContentSize({960, 640});
        info = ScrollTouchInfo::create(map.get());
    }
};

}  // namespace

TEST(ScrollTouchInfoTest, ClampKeepsTheMapOverTheScreenThroughEveryAncestorsScale) {
    struct Case {
        float parentScale, mapScale;
        Vec2 asked, expected;
    };
    // The lower limit is the screen size minus the shown map size, divided by the parent's scale.
    // A parent scale of 2 shows the map 1920 wide: (960 - 1920) / 2 = -480. Doubling the map's own
    // scale gives (960 - 1920) / 1 = -960. In the last case the broken x becomes 0 while y is
    // still limited as usual.
    const Case cases[] = {
        {1, 1, {-50, -50}, {0, 0}},            // same size as the screen: pinned
        {2, 1, {-1000, -1000}, {-480, -320}},  // the parent doubles it; limits in parent units
        {2, 1, {-100, 30}, {-100, 0}},
        {1, 2, {-1000, -1000}, {-960, -640}},   // its own scale moves in parent units 1:1
        {-2, 1, {-1000, -1000}, {-480, -320}},  // flipped ancestors count by size
        {0.5f, 1, {-100, -100}, {0, 0}},        // smaller than the screen: 0 wins
        {0, 1, {-100, -100}, {0, 0}},           // zero total scale: finite, pinned
        {1, 0, {-100, 50}, {0, 0}},
        {2, 1, {std::nanf(""), -1000}, {0, -320}},
    };
    for (const Case& c : cases) {
        Tree tree(c.parentScale, c.mapScale);
        Vec2 fitted = tree.info->fitPosition(c.asked, {960, 640});
        EXPECT_FLOAT_EQ(fitted.x, c.expected.x) << c.parentScale << " " << c.mapScale;
        EXPECT_FLOAT_EQ(fitted.y, c.expected.y) << c.parentScale << " " << c.mapScale;
    }
}

TEST(ScrollTouchInfoTest, TracksOneFingerAndConvertsItsShiftIntoParentUnits) {
    struct Case {
        float parentScale, mapScale;
        Vec2 expected;
    };
    // The finger moves by (10, -6). A parent scale of 2 halves that to (5, -3), the map's own
    // scale of 3 changes nothing, and a parent scale of 0 passes the shift through undivided.
    for (Case c : {Case{2, 1, {5, -3}}, Case{1, 3, {10, -6}}, Case{0, 1, {10, -6}}}) {
        Tree tree(c.parentScale, c.mapScale);
        auto first = make_intrusive<engine::Touch>(1, Vec2{100, 100});
        auto second = make_intrusive<engine::Touch>(2, Vec2{300, 300});
        EXPECT_TRUE(tree.info->touchBegan(first.get()));
        EXPECT_FALSE(tree.info->touchBegan(second.get())) << "one finger drags";
        second->moveTo({400, 400});
        EXPECT_EQ(tree.info->touchMoved(second.get()), (Vec2{}));
        first->moveTo({110, 94});
        Vec2 shift = tree.info->touchMoved(first.get());
        EXPECT_TRUE(std::isfinite(shift.x) && std::isfinite(shift.y));
        EXPECT_EQ(shift, c.expected) << c.parentScale << " " << c.mapScale;
        EXPECT_EQ(tree.info->getLastShift(), c.expected);
        // Lifting the finger that was refused must not end the drag of the first one.
        tree.info->touchEnded(second.get());
        EXPECT_TRUE(tree.info->isTouched());
        tree.info->touchEnded(first.get());
        EXPECT_FALSE(tree.info->isTouched());
        EXPECT_TRUE(tree.info->touchBegan(second.get())) << "free again";
    }
}
