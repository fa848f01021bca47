/*
 * Tests a scroll menu from its grid layout up to touch, wheel and key scrolling, the XML
 * description and the scroll indicator. The fixture's menu holds ten buttons in five rows, 500
 * units of content in a 300 unit window, so its vertical offset runs from 0 to 200. Input changes
 * the offset at once, while animated scrolling moves the items over the following frames. Tests
 * therefore read the offset straight after the input, and the item positions only after frames
 * have been stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Scene.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/ScrollMenu.h"
#include "framework/menus/mlMenuItem.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using engine::Vec2;

engine::InputDispatcher& input() {
    return engine::Director::instance().getInputDispatcher();
}

// A running scene with a scroll menu at (100, 100): a 200 x 300 window over ten 80 x 80 buttons,
// two per row, laid out downwards from the window's top, scrolling vertically.
class ScrollMenuTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        scene_ = engine::Scene::create();
        menu_ = ScrollMenu::create();
        menu_->setPosition(100, 100);
        menu_->setScissorRect({{0, 0}, {200, 300}});
        // The negative height makes rows run downwards. With the start at the window's top, the
        // first button's centre is at (50, 250) and the next row's is at y = 150.
        menu_->setGridSize({100, -100});
        menu_->setAlignedStartPosition({0, 300});
        for (int i = 0; i < 10; ++i) {
            mlMenuItem* item = menu_->push("images/square.png", "", "", "", "");
            item->setContentSize({80, 80});
            item->setSound("");
            // The index is captured by value because the loop variable is gone when the click
            // comes.
            item->setCallback([this, i](engine::Ref*) { clicked_.push_back(i); });
        }
        menu_->align(2);
        scene_->addChild(menu_.get());
        engine::Director::instance().runWithScene(scene_.get());
        frame(0);
    }
    // The item's centre on the screen.
    Vec2 at(int index) const { return menu_->getItem(index)->convertToWorldSpace({40, 40}); }
    // The whole shift comes in one move and the lift is at the same point, with no frame between,
    // so the result depends on the shift alone and not on time.
    void drag(Vec2 from, Vec2 by) {
        input().touchesBegan({{1, from}});
        input().touchesMoved({{1, from + by}});
        input().touchesEnded({{1, from + by}});
    }
    // A zero-length frame comes first, then 25 frames of 10 ms. That 0.25 s is long enough for the
    // scroll animations in these tests to finish.
    void settle() {
        frame(0);
        for (int i = 0; i < 25; ++i) frame(0.01f);
    }

    IntrusivePtr<engine::Scene> scene_;
    IntrusivePtr<ScrollMenu> menu_;
    std::vector<int> clicked_;
};

}  // namespace

TEST_F(ScrollMenuTest, AlignLaysTheItemsOutOnTheGrid) {
    // One layout of five plain nodes: the settings, then the expected centre of each node and the
    // number of nodes in each row.
    struct Case {
        engine::Size grid;
        int columns;
        Vec2 start;
        int divideAfter;  // -1: none
        std::vector<Vec2> positions;
        std::vector<int> rows;
    };
    // A cell's centre is the start plus half a cell plus whole cells for its column and row. In
    // the first case item 4 is in column 0 of row 2: x = 0 + 50 and y = 300 - 50 - 200 = 50. Zero
    // or negative columns mean no limit, so a row then ends only at a divide.
    const Case cases[] = {
        {{100, -100}, 2, {0, 300}, -1, {{50, 250}, {150, 250}, {50, 150}, {150, 150}, {50, 50}}, {2, 2, 1}},
        {{-100, 100}, 3, {300, 0}, -1, {{250, 50}, {150, 50}, {50, 50}, {250, 150}, {150, 150}}, {3, 2}},
        {{100, 100}, 3, {0, 0}, 1, {{50, 50}, {50, 150}, {150, 150}, {250, 150}, {50, 250}}, {1, 3, 1}},
        {{100, 100}, 0, {0, 0}, -1, {{50, 50}, {150, 50}, {250, 50}, {350, 50}, {450, 50}}, {5}},
        {{100, 100}, -2, {0, 0}, 2, {{50, 50}, {150, 50}, {50, 150}, {150, 150}, {250, 150}}, {2, 3}},
    };
    for (const Case& c : cases) {
        auto menu = IntrusivePtr<ScrollMenu>(ScrollMenu::create());
        menu->setGridSize(c.grid);
        menu->setAlignedStartPosition(c.start);
        for (int i = 0; i < 5; ++i) {
            // The divide goes in before the item with this index, which therefore opens a new row.
            // With 1 and three columns the rows hold 1, 3 and 1 items.
            if (i == c.divideAfter) menu->divide();
            menu->addItem(engine::Node::create());
        }
        menu->align(c.columns);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(menu->getItem(i)->getPosition(), c.positions[i])
                << "columns " << c.columns << " item " << i;
        EXPECT_EQ(menu->getRows(), c.rows) << "columns " << c.columns;
        // Row indices start at 0, so the last item's row is one less than the number of rows.
        EXPECT_EQ(menu->getItemRowIndex(menu->getItem(4)), int(c.rows.size()) - 1);
    }
}

TEST_F(ScrollMenuTest, ATouchThatMovesFiveUnitsOrLessClicksAndOneThatMovesFurtherScrolls) {
    struct Case {
        Vec2 by;
        bool clicks;
    };
    // The limit is on the straight distance: (3, -4) is exactly 5 long and still clicks. Direction
    // does not matter, as (6, 0) loses the click although the menu scrolls only vertically.
    const Case cases[] = {
        {{0, 0}, true}, {{0, 5}, true}, {{3, -4}, true}, {{0, 5.5f}, false}, {{6, 0}, false}};
    for (const Case& c : cases) {
        clicked_.clear();
        drag(at(0), c.by);
        EXPECT_EQ(clicked_.size(), c.clicks ? 1u : 0u) << c.by.x << "," << c.by.y;
        EXPECT_FALSE(menu_->getMenuItem(0)->isSelected());
        // A short scroll springs back to offset 0. Waiting for that gives the next case a resting
        // item to aim at.
        settle();
    }
}

TEST_F(ScrollMenuTest, LeavingThePressedItemReleasesItAndComingBackPressesItAgain) {
    input().touchesBegan({{1, at(0)}});
    EXPECT_TRUE(menu_->getMenuItem(0)->isSelected());
    // With scrolling on, the 60 unit move below would count as a scroll and cost the item its
    // click. Turning it off leaves only the question of whether the finger is over the item.
    menu_->setScrollEnabled(false);
    // The button reaches 40 units from its centre, so 60 to the side is outside it.
    input().touchesMoved({{1, at(0) + Vec2(60, 0)}});
    EXPECT_FALSE(menu_->getMenuItem(0)->isSelected());
    input().touchesMoved({{1, at(0) + Vec2(1, 0)}});
    EXPECT_TRUE(menu_->getMenuItem(0)->isSelected());
    input().touchesEnded({{1, at(0)}});
    EXPECT_EQ(clicked_, std::vector<int>{0});
}

TEST_F(ScrollMenuTest, AReleasedScrollSnapsToTheNearerWholeCellWithAnOvershoot) {
    struct Case {
        float by;
        float offset;
    };
    // 5 rows of 100 in a 300 window: the offset runs from 0 to 200.
    const Case cases[] = {{40, 0}, {60, 100}, {130, 100}, {160, 200}, {400, 200}, {-80, 0}};
    const float base = menu_->getItem(0)->getPositionY();
    for (const Case& c : cases) {
        // More than the whole range backwards and without animation, so each case starts from
        // offset 0 whatever the last one left.
        menu_->scrollBy({0, -1000}, false);
        // The touch lands on the fifth button, whose centre is at (150, 150) on the screen. The
        // empty click list below therefore shows that a scroll does not click the button it
        // started on.
        drag({150, 150}, {0, c.by});
        // The offset already holds the snapped value at the lift, while the items still have to
        // travel there.
        EXPECT_EQ(menu_->getScrollOffset(), Vec2(0, c.offset)) << c.by;
        frame(0);
        float highest = -1e9f;
        for (int i = 0; i < 25; ++i) {
            frame(0.01f);
            highest = std::max(highest, menu_->getItem(0)->getPositionY());
        }
        EXPECT_NEAR(menu_->getItem(0)->getPositionY(), base + c.offset, 1e-3) << c.by;
        // An overshoot is expected only where the snap carries the items further up than the
        // finger left them. That holds for 60 and 160. 40 and 130 come back down, and 400 is
        // already at its end.
        if (std::clamp(c.by, 0.f, 200.f) < c.offset) {
            EXPECT_GT(highest, base + c.offset + 1) << "overshoot of " << c.by;
        }
        EXPECT_TRUE(clicked_.empty());
    }
}

TEST_F(ScrollMenuTest, TheMouseWheelScrollsAnimatedWithinTheContent) {
    menu_->setMouseScrollSpeed(30);
    float base = menu_->getItem(0)->getPositionY();
    // Two notches at speed 30 give 60. Unlike a released drag, the wheel does not snap to cells,
    // so the menu also comes to rest at 60.
    input().mouseScrolled({0, 2});
    EXPECT_EQ(menu_->getScrollOffset(), Vec2(0, 60));
    EXPECT_EQ(menu_->getItem(0)->getPositionY(), base) << "moves over time";
    settle();
    EXPECT_NEAR(menu_->getItem(0)->getPositionY(), base + 60, 1e-3);
    // Ten notches ask for 300 more, 360 in all, which is held to the end of the range at 200.
    input().mouseScrolled({0, 10});
    EXPECT_EQ(menu_->getScrollOffset(), Vec2(0, 200));
    input().mouseScrolled({0, -100});
    EXPECT_EQ(menu_->getScrollOffset(), Vec2(0, 0));

    menu_->setMouseScrollEnabled(false);
    input().mouseScrolled({0, 2});
    EXPECT_EQ(menu_->getScrollOffset(), Vec2(0, 0));
}

TEST_F(ScrollMenuTest, ArrowKeysMoveByOneCellOnAnAllowedAxis) {
    // The release alone moves the menu, with no press before it. Down adds one cell height of 100,
    // and Up takes it away again.
    input().keyReleased(engine::KeyCode::DownArrow);
    EXPECT_EQ(menu_->getScrollOffset(), Vec2(0, 100));
    input().keyReleased(engine::KeyCode::RightArrow);
    EXPECT_EQ(menu_->getScrollOffset(), Vec2(0, 100)) << "X is not allowed";
    input().keyReleased(engine::KeyCode::UpArrow);
    EXPECT_EQ(menu_->getScrollOffset(), Vec2(0, 0));
}

TEST_F(ScrollMenuTest, TheVisibleRowCountFollowsTheCellHeight) {
    // The 300 unit window over a cell height of -100 gives 3, so the sign of the height does not
    // count. A height of zero gives 0 rows.
    EXPECT_EQ(menu_->getVisibleRowsCount(), 3);
    menu_->setGridSize({100, 0});
    EXPECT_EQ(menu_->getVisibleRowsCount(), 0);
}

TEST_F(ScrollMenuTest, ZeroCellsAndNoColumnsNeitherCrashNorSnap) {
    // Cells without size put all ten items on one spot and leave nothing to divide by when
    // snapping or stepping. X scrolling is allowed as well, so that both axes go through that
    // arithmetic.
    menu_->setGridSize({0, 0});
    menu_->setAllowScrollByX(true);
    menu_->align(0);
    EXPECT_EQ(menu_->getRows(), std::vector<int>{10});
    EXPECT_EQ(menu_->getVisibleRowsCount(), 0);
    drag(at(0), {30, 40});
    settle();
    input().mouseScrolled({0, 3});
    for (engine::KeyCode key : {engine::KeyCode::LeftArrow, engine::KeyCode::DownArrow})
        input().keyReleased(key);
    settle();
    Vec2 offset = menu_->getScrollOffset();
    EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y));
    EXPECT_EQ(offset, Vec2(0, 0)) << "no content beyond the window";
    drag(at(0), {0, 0});
    // The earlier drag, 50 units long, added no click. The tap reaches just the first of the ten
    // stacked items.
    EXPECT_EQ(clicked_, std::vector<int>{0});
}

TEST_F(ScrollMenuTest, ItemsComeFromTheDescription) {
    write("menu.xml", R"(<node type="scrollmenu" gridsize="100x-100" cols="3" alignstartpos="0x200"
        scissorrect="0x0,300x200" allowscrollbyx="no">
        <items>
            <item name="a" imageN="images/square.png" text="A" size="80x80"/>
            <item name="b" imageN="images/square.png" text="B"/>
            <item name="c" imageN="images/square.png"/>
            <item name="d" imageN="images/square.png"/>
        </items>
        <children_nonscissor><node type="node" name="frame"/></children_nonscissor>
    </node>)");
    IntrusivePtr<engine::Node> node = xmlLoader::load_node("menu.xml");
    auto* menu = dynamic_cast<ScrollMenu*>(node.get());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->getItemsCount(), 4);
    EXPECT_EQ(menu->getRows(), (std::vector<int>{3, 1}));
    ASSERT_TRUE(menu->getMenuItemByName("a"));
    EXPECT_EQ(menu->getMenuItemByName("a")->getText(), "A");
    EXPECT_EQ(menu->getMenuItemByName("a")->getContentSize(), engine::Size(80, 80));
    // Item "d" is the fourth with three columns, so it opens the second row: x = 50 and y = 200 -
    // 50 - 100 = 50.
    EXPECT_EQ(menu->getItemByName("d")->getPosition(), Vec2(50, 50));
    EXPECT_TRUE(menu->getUnclippedLayer()->getChildByName("frame"));
    EXPECT_EQ(menu->getScissorRect().size, engine::Size(300, 200));
}

TEST_F(ScrollMenuTest, TheScrollIndicatorBarFollowsTheOffset) {
    engine::Node* indicator = engine::Node::create();
    indicator->setName("scroll_indicator");
    engine::Node* bar = engine::Node::create();
    bar->setName("bar");
    bar->setContentSize({10, 50});
    indicator->addChild(bar);
    menu_->addChild(indicator);
    menu_->scrollBy({0, 0}, false);
    // The bar is 50 high in a 300 window, so its centre runs from 275 down to 25, a way of 250.
    // Offset 100 of 200 is half of it: 275 - 125 = 150. The last scroll asks for 500 more, is held
    // at 200, and puts the bar at the bottom.
    EXPECT_EQ(bar->getPositionY(), 275);
    menu_->scrollBy({0, 100}, false);
    EXPECT_EQ(bar->getPositionY(), 150);
    menu_->scrollBy({0, 500}, false);
    EXPECT_EQ(bar->getPositionY(), 25);
}
