/*
 * Tests a scroller that pans and zooms a map larger than the view, by touch, pinch, mouse hover
 * and arrow keys. The fixture's listener passes touches to it and collects what each lift returns,
 * which is true when the touch counted as a scroll and not as a tap. Input changes a wanted
 * position and scale, and the node itself takes them over at the next frame. This is why tests
 * read getScrollPosition() straight after input but getPosition() only after a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/MultiTouchListener.h"
#include "engine/scene/Scene.h"
#include "framework/menus/Scroller.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using engine::Size;
using engine::Vec2;

engine::InputDispatcher& input() {
    return engine::Director::instance().getInputDispatcher();
}

// A running scene holding a 1920 x 1280 map seen through the 960 x 640 design area; a screen-wide
// listener feeds the scroller its touches the way the owning screen does.
class ScrollerTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        scene_ = engine::Scene::create();
        scroller_ = Scroller::create();
        scroller_->setContent({1920, 1280});
        scene_->addChild(scroller_.get());
        feed_ = engine::MultiTouchListener::create();
        feed_->onTouchesBegan = [this](const auto& touches) { scroller_->touchesBegan(touches); };
        feed_->onTouchesMoved = [this](const auto& touches) { scroller_->touchesMoved(touches); };
        // The scroller's answer is kept for every lift, so a gesture with two fingers leaves two
        // entries.
        feed_->onTouchesEnded = [this](const auto& touches) {
            ended_.push_back(scroller_->touchesEnded(touches));
        };
        input().addListenerWithFixedPriority(feed_.get(), 1);
        engine::Director::instance().runWithScene(scene_.get());
        frame(0);
    }

    static void down(int id, Vec2 at) { input().touchesBegan({{id, at}}); }
    static void move(int id, Vec2 at) { input().touchesMoved({{id, at}}); }
    static void up(int id, Vec2 at) { input().touchesEnded({{id, at}}); }

    IntrusivePtr<engine::Scene> scene_;
    IntrusivePtr<Scroller> scroller_;
    IntrusivePtr<engine::MultiTouchListener> feed_;
    std::vector<bool> ended_;
};

}  // namespace

TEST_F(ScrollerTest, ZoomStaysBetweenFillingTheViewAndTheMaximum) {
    struct Case {
        Size content;
        float lower, maxScale, asked, expected;
    };
    // The lower bound is the larger of view / content on the two axes, divided by the lower-scale
    // factor. 1920 x 1280 gives 0.5 on both, and a factor of 2 makes that 0.25. 1920 x 640 gives
    // 0.5 and 1, so 1 decides. In the last case the maximum of 0.4 lies under the bound of 0.5,
    // and the maximum wins.
    const Case cases[] = {
        {{1920, 1280}, 1, 2, 0.1f, 0.5f},  // cannot zoom out past the content filling the view
        {{1920, 1280}, 1, 2, 0.8f, 0.8f},
        {{1920, 1280}, 1, 2, 3, 2},         // nor above the maximum
        {{1920, 640}, 1, 2, 0.5f, 1},       // the tighter axis decides
        {{1920, 1280}, 2, 2, 0.1f, 0.25f},  // the lower-scale factor widens the range
        {{0, 0}, 1, 2, 0.1f, 1},            // no content: 1.0
        {{1920, 1280}, 0, 2, 0.1f, 1},      // a zero factor falls back to 1.0 like no content
        {{1920, 1280}, 1, 0.4f, 0.1f, 0.4f},
    };
    for (const Case& c : cases) {
        scroller_->setContent(c.content);
        scroller_->setScaleLower(c.lower);
        scroller_->setMaxScale(c.maxScale);
        EXPECT_FLOAT_EQ(scroller_->fitScale(c.asked), c.expected)
            << c.content.width << "x" << c.content.height << " lower " << c.lower << " asked " << c.asked;
    }
}

TEST_F(ScrollerTest, PositionKeepsTheMapOverTheViewOrCentresASmallerOne) {
    struct Case {
        Size content;
        float visibleScale, parentScale;
        Vec2 asked, expected;
    };
    // The lowest position is the view minus the shown content: 960 - 1920 = -960. A visible scale
    // of 0.5 halves the view, giving 480 - 1920 = -1440, and a parent scale of 2 gives 960 - 3840
    // = -2880. Smaller content is centred whatever was asked: (960 - 500) / 2 = 230. Minus
    // infinity resets to 0 and is not taken as the low limit.
    const Case cases[] = {
        {{1920, 1280}, 1, 1, {100, 50}, {0, 0}},
        {{1920, 1280}, 1, 1, {-300, -200}, {-300, -200}},
        {{1920, 1280}, 1, 1, {-5000, -5000}, {-960, -640}},
        {{1920, 1280}, 0.5f, 1, {-5000, -5000}, {-1440, -960}},
        {{1920, 1280}, 1, 2, {-5000, -5000}, {-2880, -1920}},  // ancestors' scales count
        {{500, 300}, 1, 1, {-100, 40}, {230, 170}},
        {{500, 300}, 1, 0, {-100, 40}, {480, 320}},  // a collapsed parent: content shows as a point
        {{1920, 1280},
         1,
         1,
         {std::nanf(""), -std::numeric_limits<float>::infinity()},
         {0, 0}},  // broken input resets
    };
    for (const Case& c : cases) {
        scroller_->setContent(c.content);
        scroller_->setVisibledSizeScale(c.visibleScale);
        // The scene is the scroller's parent, so scaling it tests the effect of an ancestor's
        // scale.
        scene_->setScale(c.parentScale);
        Vec2 fitted = scroller_->fitPosition(c.asked);
        EXPECT_FLOAT_EQ(fitted.x, c.expected.x)
            << c.content.width << " " << c.visibleScale << " " << c.parentScale;
        EXPECT_FLOAT_EQ(fitted.y, c.expected.y);
    }
}

TEST_F(ScrollerTest, APanMovesTheMapAndOnlyAFarOneIsNotATap) {
    struct Case {
        float travel;
        bool moved;
    };
    // The travel comes in two equal moves and is judged as a whole: 60 arrives as 30 and 30, each
    // well under the limit, and still counts as a scroll. Exactly 50 is still a tap.
    for (Case c : {Case{40, false}, Case{50, false}, Case{60, true}}) {
        scroller_->setScrollPosition({-400, -300});
        frame(0);
        down(1, {500, 300});
        move(1, {500 - c.travel / 2, 300});
        move(1, {500 - c.travel, 300});
        EXPECT_EQ(scroller_->getTouchState(), 1);
        up(1, {500 - c.travel, 300});
        ASSERT_FALSE(ended_.empty());
        EXPECT_EQ(ended_.back(), c.moved) << c.travel;
        EXPECT_EQ(scroller_->getTouchState(), 0);
        frame(1.f / 60);
        // A pan too short to count as a scroll moves the map all the same: a travel of 40 takes it
        // from -400 to -440.
        EXPECT_EQ(scroller_->getPosition(), (Vec2{-400 - c.travel, -300})) << "applied by the update";
    }
}

TEST_F(ScrollerTest, APanStopsAtTheMapEdge) {
    // The map starts at its upper limit of (0, 0), so a drag up and to the right cannot move it.
    // The second drag asks for far more than the range and stops at the other end.
    down(1, {100, 100});
    move(1, {900, 600});
    up(1, {900, 600});
    frame(0);
    EXPECT_EQ(scroller_->getPosition(), (Vec2{0, 0}));
    down(1, {900, 600});
    move(1, {-2000, -2000});
    up(1, {-2000, -2000});
    frame(0);
    EXPECT_EQ(scroller_->getPosition(), (Vec2{-960, -640}));
}

TEST_F(ScrollerTest, TwoFingersPinchAroundTheirMidpoint) {
    // Turns pinching on. The next test leaves this out, and two fingers then do not change the
    // scale.
    scroller_->enableScroller(true);
    scroller_->setScrollPosition({-400, -300});
    down(1, {380, 320});
    down(2, {580, 320});
    EXPECT_EQ(scroller_->getTouchState(), 2);
    move(2, {780, 320});  // the distance doubles; the midpoint is (580, 320)
    EXPECT_FLOAT_EQ(scroller_->getScrollScale(), 2);
    // The map point under the new midpoint stays there: 580 - 2 * (580 + 400) = -1380 and 320 - 2
    // * (320 + 300) = -920. The midpoint's own move from 480 to 580 adds no pan.
    EXPECT_EQ(scroller_->getScrollPosition(), (Vec2{-1380, -920}));
    EXPECT_TRUE(scroller_->isMoved());
    frame(0);
    EXPECT_FLOAT_EQ(scroller_->getScale(), 2) << "the scale lands with the update";

    up(1, {380, 320});
    EXPECT_EQ(scroller_->getTouchState(), 1);
    // The shift is taken from this finger's own last point, 780, so the map moves by -10 and does
    // not jump when the other finger lifts.
    move(2, {770, 320});  // the finger left behind pans from where it is
    EXPECT_EQ(scroller_->getScrollPosition(), (Vec2{-1390, -920}));
    up(2, {770, 320});
    EXPECT_EQ(scroller_->getTouchState(), 0);
    // The second lift also reports a scroll, although its finger panned just 10 units after the
    // first lift: the mark set by the pinch lasts until the last finger is up.
    EXPECT_EQ(ended_, (std::vector<bool>{true, true}));
}

TEST_F(ScrollerTest, WithoutPinchTwoFingersOnlyCountAsAScroll) {
    down(1, {380, 320});
    down(2, {580, 320});
    move(2, {640, 320});
    EXPECT_FLOAT_EQ(scroller_->getScrollScale(), 1);
    EXPECT_TRUE(scroller_->isMoved());
}

TEST_F(ScrollerTest, ZeroFactorsAndScalesLeavePinchingFinite) {
    scroller_->enableScroller(true);
    scroller_->setScaleLower(0);
    scroller_->setMaxScale(0);
    scroller_->setScrollScale(1);
    // The maximum of 0 wins over the lower bound of 1.0, so the pinch below starts from a scale of
    // zero.
    EXPECT_FLOAT_EQ(scroller_->getScrollScale(), 0);
    scroller_->setMaxScale(2);
    // Both fingers on one point first: a zero last distance gives a zero ratio.
    down(1, {380, 320});
    down(2, {380, 320});
    // The distance between the fingers goes from 0 to 200, then 400, then 20, so the ratio starts
    // from nothing, doubles and then falls to a twentieth. After each move the scale must be back
    // between 1 and 2.
    for (float x : {580.f, 780.f, 400.f}) {
        move(2, {x, 320});
        float scale = scroller_->getScrollScale();
        Vec2 position = scroller_->getScrollPosition();
        EXPECT_TRUE(std::isfinite(scale) && std::isfinite(position.x) && std::isfinite(position.y))
            << x << ": " << scale << " at " << position.x << "," << position.y;
        EXPECT_GE(scale, 1) << "the zero factor's bound is 1.0";
        EXPECT_LE(scale, 2);
    }
}

TEST_F(ScrollerTest, EdgeHoverAndArrowKeysPanAtTheVelocity) {
    scroller_->setScrollPosition({-400, -300});
    input().mouseMoved({5, 320});
    frame(0.1f);
    EXPECT_EQ(scroller_->getPosition(), (Vec2{-400, -300})) << "hovering is off by default";

    scroller_->enableMouseHover();
    // The point is near the left and the top edge at once, so both axes pan. 0.1 s moves the map
    // by 30 on each, a speed of 300 a second: x goes from -400 to -370 and y from -300 to -330.
    input().mouseMoved({5, 630});
    frame(0.1f);
    EXPECT_EQ(scroller_->getPosition(), (Vec2{-370, -330}));
    // Away from the edges the hover pan stops, and the map keeps its place.
    input().mouseMoved({480, 320});
    frame(0.1f);
    EXPECT_EQ(scroller_->getPosition(), (Vec2{-370, -330}));
    scroller_->disableMouseHover();

    input().keyPressed(engine::KeyCode::RightArrow);
    // Half a second at 300 a second is 150: -370 - 150 = -520.
    frame(0.5f);
    EXPECT_EQ(scroller_->getPosition(), (Vec2{-520, -330}));
    // Released before the long step below, or x would go on moving during those ten seconds.
    input().keyReleased(engine::KeyCode::RightArrow);
    input().keyPressed(engine::KeyCode::DownArrow);
    // Ten seconds ask for 3000 units, which the limit cuts off at 0.
    frame(10);
    EXPECT_EQ(scroller_->getPosition(), (Vec2{-520, 0})) << "kept over the view";
}
