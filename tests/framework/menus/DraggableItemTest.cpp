/*
 * Sends synthetic touches through the director's input dispatcher to one draggable item and checks
 * what it tells its listeners, where it ends up, its z-order and its tag. The fixture's callbacks
 * append words to one shared list, so the tests compare the order of events as well as their
 * number. Time moves only when a test calls frame(), which lets the easing be checked at exact
 * moments. The last test builds the item from an XML description instead of using the fixture's
 * item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Scene.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/DraggableItem.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using engine::Vec2;

engine::InputDispatcher& input() {
    return engine::Director::instance().getInputDispatcher();
}

// An enabled 80 x 80 draggable at (480, 320) in a running scene, recording what it tells.
class DraggableItemTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        scene_ = engine::Scene::create();
        item_ = DraggableItem::create();
        item_->setImageNormal("images/square.png");
        item_->setContentSize({80, 80});
        item_->setSound("");
        item_->setPosition(480, 320);
        item_->setCallback([this](engine::Ref*) { heard_.push_back("tap"); });
        item_->observerDragBegan().add(1, [this](DraggableItem*) { heard_.push_back("began"); });
        item_->observerDragMoved().add(1, [this](DraggableItem*, Vec2) { heard_.push_back("moved"); });
        item_->observerDragEnded().add(1, [this](DraggableItem*) { heard_.push_back("ended"); });
        scene_->addChild(item_.get());
        engine::Director::instance().runWithScene(scene_.get());
        frame(0);
        // An item listens for touches only once it is enabled, so without this call the touch
        // tests would hear nothing. The false keeps its event lists from running.
        item_->setEnabled(true, false);
    }
    // A touch on the item's centre moved in steps and lifted.
    void drag(const std::vector<Vec2>& steps) {
        // The point is carried forward: each step is relative to the one before, and the lift
        // happens where the last step ended. Steps (8, 0) and (7, 0) touch at x = 480, 488 and
        // 495. No frame runs in between.
        Vec2 at(480, 320);
        input().touchesBegan({{1, at}});
        for (Vec2 step : steps) input().touchesMoved({{1, at += step}});
        input().touchesEnded({{1, at}});
    }

    IntrusivePtr<engine::Scene> scene_;
    IntrusivePtr<DraggableItem> item_;
    std::vector<std::string> heard_;
};

}  // namespace

TEST_F(DraggableItemTest, FourteenUnitsIsATapAndFifteenADrag) {
    struct Case {
        std::vector<Vec2> steps;
        std::vector<std::string> heard;
        Vec2 landed;
    };
    // Steps add up from the first touch: 7 + 7 = 14 is still a tap, while 8 + 7 = 15 starts a
    // drag. In that fourth case the move to 488 tells nothing, and the move to 495 brings both
    // "began" and "moved". A drag that has begun ends without a tap.
    const Case cases[] = {
        {{}, {"tap"}, {480, 320}},
        {{{7, 0}, {7, 0}}, {"tap"}, {480, 320}},
        {{{0, -14}}, {"tap"}, {480, 320}},
        {{{8, 0}, {7, 0}}, {"began", "moved", "ended"}, {495, 320}},
        {{{0, 15}, {10, 0}}, {"began", "moved", "moved", "ended"}, {490, 335}},
    };
    for (const Case& c : cases) {
        // The cases share one item and one list, and a drag leaves the item where it landed, so
        // both are reset first.
        heard_.clear();
        item_->setPosition(480, 320);
        drag(c.steps);
        EXPECT_EQ(heard_, c.heard) << c.steps.size();
        // No frame has run since the drag, yet the item is already at the finger's last point:
        // lifting places it there without waiting for the easing.
        EXPECT_EQ(item_->getPosition(), c.landed);
        EXPECT_EQ(item_->getLocalZOrder(), 0);
        EXPECT_FALSE(item_->isDragging());
    }
}

TEST_F(DraggableItemTest, WhileDraggingTheItemEasesTowardTheFingerAboveItsSiblings) {
    input().touchesBegan({{1, {480, 320}}});
    // The item rises with the press itself, before any move has made it a drag.
    EXPECT_EQ(item_->getLocalZOrder(), 1);
    input().touchesMoved({{1, {580, 320}}});
    ASSERT_TRUE(item_->isDragging());
    EXPECT_EQ(item_->getTargetPosition(), Vec2(580, 320));
    // The finger is 100 units ahead, and 10 ms covers a fifth of that: 480 + 20 = 500.
    frame(0.01f);
    EXPECT_NEAR(item_->getPositionX(), 500, 1e-3) << "a fifth of the way at 10 ms";
    // A step of a whole second must stop at the finger's 580 and not run past it.
    frame(1);
    EXPECT_NEAR(item_->getPositionX(), 580, 1e-3);
    input().touchesEnded({{1, {580, 320}}});
    EXPECT_EQ(item_->getLocalZOrder(), 0);
}

TEST_F(DraggableItemTest, TouchesOutsideOrWhileDisabledAreLeftAlone) {
    item_->setEnabled(false, false);
    drag({{30, 0}});
    input().touchesBegan({{2, {480, 320}}});
    input().touchesEnded({{2, {480, 320}}});
    EXPECT_TRUE(heard_.empty());
    EXPECT_EQ(item_->getPosition(), Vec2(480, 320));

    item_->setEnabled(true, false);
    // With its centre at x = 480 and a width of 80 the item ends at 520, so this touch starts
    // outside it.
    input().touchesBegan({{3, {600, 320}}});
    input().touchesMoved({{3, {650, 320}}});
    input().touchesEnded({{3, {650, 320}}});
    // The item itself stays enabled here: a 30 unit move on it must then give neither a drag nor a
    // tap.
    item_->setDragEnabled(false);
    drag({{30, 0}});
    EXPECT_TRUE(heard_.empty());
}

TEST_F(DraggableItemTest, EnablingAndShowingRunTheirEventLists) {
    pugi::xml_document doc;
    // Each list writes a different tag, so the tag shows which list ran last. A call that should
    // run none must leave the earlier number in place.
    doc.load_string(R"(<events>
        <list name="enabled"><setproperty property="tag" value="1"/></list>
        <list name="disabled"><setproperty property="tag" value="2"/></list>
        <list name="show"><setproperty property="tag" value="3"/></list>
        <list name="hide"><setproperty property="tag" value="4"/></list>
    </events>)");
    item_->loadEvents(doc.child("events"));
    item_->setEnabled(false, true);
    EXPECT_EQ(item_->getTag(), 2);
    item_->setEnabled(true, false);
    EXPECT_EQ(item_->getTag(), 2) << "asked not to run events";
    item_->setEnabled(true, true);
    EXPECT_EQ(item_->getTag(), 1);
    item_->runVisible(true);
    EXPECT_EQ(item_->getTag(), 3);
    item_->runVisible(false);
    EXPECT_EQ(item_->getTag(), 4);
}

TEST_F(DraggableItemTest, DescriptionsBuildItByItsTypeName) {
    write("drag.xml", R"(<node type="draggable" imageN="images/square.png"/>)");
    IntrusivePtr<engine::Node> node = xmlLoader::load_node("drag.xml");
    auto* item = dynamic_cast<DraggableItem*>(node.get());
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isDragListening()) << "listens only once enabled";
    EXPECT_TRUE(item->isDragEnabled());
}
