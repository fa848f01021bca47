/*
 * Checks the geometry, defaults and input handling of the drawable scene nodes by setting
 * properties and reading back computed rectangles, polygons, vertex lists or queued requests. Two
 * helpers reduce a list of points to a bounding box or an area, so that a test can state the
 * expected shape without fixing the order of its vertices. Most tests work on a node that was
 * never put in a running scene. The slider test is the exception: it needs the Director with a
 * headless view, a scene and dispatched touches. The Director is one shared instance, so the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/HeadlessView.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class WidgetsTest : public testing::Test {
protected:
    void SetUp() override { Director::instance().reset(); }
    void TearDown() override { Director::instance().reset(); }

    // Every frame region used below lies inside these 256 x 128 pixels. GoogleTest builds a new
    // fixture object for each test, so tests do not share the texture.
    RefPtr<Texture> texture = makeRef<Texture>(256, 128);
};

// The points must not be empty, because the first one seeds both extremes. The result is an origin
// plus a size: (2, 3) and (5, 1) give {2, 1, 3, 2}.
Rect bounds(const std::vector<Vec2>& points) {
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (Vec2 p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Area of a fan polygon (shoelace).
float area(const std::vector<Vec2>& polygon) {
    // The cross products of neighbouring vertices add up to twice the signed area, and the modulo
    // closes the loop from the last vertex to the first. The unit square gives 0 + 1 + 1 + 0 = 2,
    // hence area 1. Taking the absolute value makes the winding direction irrelevant.
    float twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        twice += polygon[i].cross(polygon[(i + 1) % polygon.size()]);
    return std::fabs(twice) / 2;
}

}  // namespace

TEST_F(WidgetsTest, SpriteTakesItsSizeFromWhatItShows) {
    auto trimmed = makeRef<SpriteFrame>(texture, Rect{10, 20, 30, 40}, false, Vec2{2, -1}, Size{50, 60});
    Sprite* sprite = Sprite::createWithSpriteFrame(trimmed.get());
    EXPECT_EQ(sprite->getContentSize(), Size(50, 60));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getTextureRect(), Rect(10, 20, 30, 40));
    // The margins are halved and the offset added: (50 - 30) / 2 + 2 = 12 and (60 - 40) / 2 - 1 =
    // 9.
    EXPECT_EQ(sprite->getQuadRect(), Rect(12, 9, 30, 40))
        << "centred in the original size, moved by the offset";
    EXPECT_EQ(sprite->getTexture(), texture.get());
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::alphaPremultiplied());

    // A plain texture replaces the frame completely, so the size becomes that of the whole texture
    // and the trimming offset no longer shifts the quad.
    sprite->setTexture(makeRef<Texture>(8, 4).get());
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    sprite->setTextureRect({0, 0, 2, 2});
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    EXPECT_EQ(sprite->getQuadRect(), Rect(0, 0, 2, 2));
    sprite->setSpriteFrame(nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size());

    // A null frame or texture gives a null sprite, so callers must check the result. Only create()
    // without arguments makes an empty sprite of size zero.
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::create()->getContentSize(), Size());
}

TEST_F(WidgetsTest, LayerColorTakesColourAndOpacityFromItsColour) {
    LayerColor* layer = LayerColor::create({10, 20, 30, 128}, 100, 50);
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
    EXPECT_EQ(layer->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(layer->getOpacity(), 128);
    auto parent = makeRef<Node>();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->addChild(layer);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, stored as 64. The
    // parent passes its opacity on because cascading was switched on above.
    EXPECT_EQ(layer->getDisplayedColor4B(), (Color4B{10, 20, 30, 64}));
}

TEST_F(WidgetsTest, BarProgressShowsTheRightPartOfTheUnitSquare) {
    struct Case {
        const char* what;
        // An axis with rate 1 grows with the percentage and one with rate 0 is always full. The
        // midpoint decides where the shown part sits: its start is midpoint * (1 - shown length).
        // From the right at 25 percent, that is 1 * (1 - 0.25) = 0.75.
        Vec2 midpoint, rate;
        float percent;
        Rect shown;
    };
    const Case cases[] = {
        {"from the left", {0, 0}, {1, 0}, 25, {0, 0, 0.25f, 1}},
        {"from the right", {1, 0}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {"from the bottom", {0, 0}, {0, 1}, 50, {0, 0, 1, 0.5f}},
        {"from the centre both ways", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"full", {0, 0}, {1, 0}, 100, {0, 0, 1, 1}},
        {"clamped above 100", {0, 0}, {1, 0}, 180, {0, 0, 1, 1}},
    };
    // The polygon is expressed in the unit square, so the 40 x 10 image only matters for the
    // content size.
    auto image = makeRef<SpriteFrame>(texture, Rect{0, 0, 40, 10});
    ProgressTimer* bar = ProgressTimer::create();
    EXPECT_EQ(bar->getSprite(), nullptr) << "the sprite may come later";
    bar->setSprite(Sprite::createWithSpriteFrame(image.get()));
    EXPECT_EQ(bar->getContentSize(), Size(40, 10));
    // A new timer is radial, as the next test confirms, so the bar type has to be chosen
    // explicitly.
    bar->setType(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        std::vector<Vec2> polygon = bar->getFillPolygon();
        ASSERT_EQ(polygon.size(), 4u);
        Rect r = bounds(polygon);
        EXPECT_NEAR(r.origin.x, c.shown.origin.x, 1e-5f);
        EXPECT_NEAR(r.origin.y, c.shown.origin.y, 1e-5f);
        EXPECT_NEAR(r.size.width, c.shown.size.width, 1e-5f);
        EXPECT_NEAR(r.size.height, c.shown.size.height, 1e-5f);
    }
    // A negative value is clamped to 0, and nothing shown means an empty polygon rather than four
    // coinciding points. Such a result must not reach bounds().
    bar->setPercentage(-5);
    EXPECT_EQ(bar->getPercentage(), 0);
    EXPECT_TRUE(bar->getFillPolygon().empty());
}

TEST_F(WidgetsTest, RadialProgressSweepsClockwiseFromTwelveOClock) {
    ProgressTimer* radial = ProgressTimer::create();
    EXPECT_EQ(radial->getType(), ProgressTimer::Type::Radial);
    struct Case {
        float percent;
        bool reverse;
        float area;
        Vec2 end;  // where the sweep stops
    };
    // The y axis points up, so (0.5, 1) is twelve o'clock. 12.5 percent is 45 degrees and meets
    // the corner (1, 1), which leaves one triangle of area 0.125. At 100 percent the sweep ends
    // where it began.
    const Case cases[] = {
        {25, false, 0.25f, {1, 0.5f}}, {50, false, 0.5f, {0.5f, 0}}, {12.5f, false, 0.125f, {1, 1}},
        {100, false, 1, {0.5f, 1}},    {25, true, 0.25f, {0, 0.5f}}, {75, true, 0.75f, {1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << (c.reverse ? " reversed" : ""));
        radial->setReverseDirection(c.reverse);
        radial->setPercentage(c.percent);
        std::vector<Vec2> fan = radial->getFillPolygon();
        // The fan begins with the midpoint, then the start of the sweep, and ends with the point
        // where it stops. Each percentage in the table is above zero, so these points exist.
        EXPECT_EQ(fan.front(), Vec2(0.5f, 0.5f));
        EXPECT_TRUE(fan[1].fuzzyEquals({0.5f, 1}, 1e-5f)) << "starts straight up";
        EXPECT_TRUE(fan.back().fuzzyEquals(c.end, 1e-5f));
        EXPECT_NEAR(area(fan), c.area, 1e-4f);
    }
    // An off-centre midpoint still covers the right share of turn, not of area.
    radial->setReverseDirection(false);
    // From the bottom left corner, straight up to straight right is a quarter turn that already
    // covers the whole unit square.
    radial->setMidpoint({0, 0});
    radial->setPercentage(25);
    EXPECT_NEAR(area(radial->getFillPolygon()), 1.f, 1e-4f)
        << "the first quarter turn from a corner is everything";
}

TEST_F(WidgetsTest, DrawNodeRecordsTrianglesUntilCleared) {
    DrawNode* draw = DrawNode::create();
    auto revision = draw->getRevision();
    draw->drawSegment({0, 0}, {100, 0}, 5, {1, 0, 0, 0.5f});
    const auto& tris = draw->getTriangles();
    // Three consecutive vertices make one triangle, so the count must divide by three.
    ASSERT_EQ(tris.size() % 3, 0u);
    std::vector<Vec2> points;
    for (const auto& v : tris) points.push_back(v.position);
    // The radius of 5 extends the 100 long segment at both ends, which gives 110. The tolerance
    // leaves room for round ends approximated by straight edges.
    EXPECT_TRUE(bounds(points).size.width > 109.9f && bounds(points).size.width < 110.1f) << "round ends";
    EXPECT_NEAR(bounds(points).size.height, 10, 1e-3f);
    EXPECT_EQ(tris.front().color, (Color4F{1, 0, 0, 0.5f}));
    EXPECT_GT(draw->getRevision(), revision);

    draw->clear();
    EXPECT_TRUE(draw->getTriangles().empty());
    // The vertical scale of 0.5 turns the circle of radius 10 into a 20 x 10 ellipse. With 36
    // segments there is a vertex every 10 degrees, including the four axis directions, so the
    // bounding box reaches the full extent.
    draw->drawSolidCircle({50, 50}, 10, 0, 36, 1, 0.5f, {0, 1, 0, 1});
    EXPECT_EQ(draw->getTriangles().size(), 36u * 3);
    points.clear();
    for (const auto& v : draw->getTriangles()) points.push_back(v.position);
    Rect ellipse = bounds(points);
    EXPECT_NEAR(ellipse.size.width, 20, 1e-3f);
    EXPECT_NEAR(ellipse.size.height, 10, 1e-3f);

    draw->clear();
    draw->drawPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 1, 1}, 0, {});
    EXPECT_EQ(draw->getTriangles().size(), 6u) << "two fill triangles, no outline";
    // The list is not cleared first, so it still holds the 6 vertices of the square and any growth
    // comes from the outline.
    draw->drawPolygon({{0, 0}, {10, 0}, {5, 5}}, {0, 0, 0, 0}, 2, {1, 1, 1, 1});
    EXPECT_GT(draw->getTriangles().size(), 6u) << "an outline without fill";
    draw->drawPolygon({{0, 0}, {1, 1}}, {1, 1, 1, 1}, 1, {1, 1, 1, 1});  // degenerate: ignored
}

TEST_F(WidgetsTest, RenderTargetRecordsRequestsAndAClearDropsEarlierOnes) {
    RenderTarget* target = RenderTarget::create(128, 64);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getContentSize(), Size(128, 64));
    EXPECT_EQ(target->getSprite()->getTexture(), target->getTexture());
    EXPECT_EQ(target->getSprite()->getParent(), target);
    // The sprite is a child centred in the target: 128 / 2 and 64 / 2.
    EXPECT_EQ(target->getSprite()->getPosition(), Vec2(64, 32));
    Node* shape = Node::create();
    target->drawNode(shape);
    target->drawNode(shape);
    EXPECT_EQ(target->getPendingRequests().size(), 2u) << "drawings add up";
    // A clear makes the two earlier drawings pointless and removes them. The queue then holds the
    // clear and one drawing, not four requests.
    target->clear({0, 0, 0, 0});
    target->drawNode(shape);
    // Taking the requests hands them over and leaves the queue empty, so the same drawing is not
    // carried out twice.
    auto requests = target->takeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, RenderTarget::Request::Kind::Clear);
    EXPECT_EQ(requests[1].node.get(), shape);
    EXPECT_TRUE(target->getPendingRequests().empty());
    EXPECT_EQ(RenderTarget::create(0, 10), nullptr);
}

TEST_F(WidgetsTest, ClippingRegionFollowsTheNodeIntoWorldSpace) {
    auto parent = makeRef<Node>();
    parent->setPosition(100, 50);
    ClippingRectNode* clip = ClippingRectNode::create({-650, -350, 1200, 600});
    clip->setScale(0.5f);
    parent->addChild(clip);
    EXPECT_TRUE(clip->isClippingEnabled());
    // The region is scaled by 0.5 and then moved by the parent's (100, 50): -650 * 0.5 + 100 =
    // -225 and -350 * 0.5 + 50 = -125. The size is only scaled.
    EXPECT_EQ(clip->getClippingRegionInWorld(), Rect(-225, -125, 600, 300));
}

TEST_F(WidgetsTest, SliderFollowsADragAlongItsBar) {
    Director& director = Director::instance();
    director.setView(makeRef<HeadlessView>(Size{480, 320}).get());
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    auto barFrame = makeRef<SpriteFrame>(texture, Rect{0, 0, 200, 20});
    auto fillFrame = makeRef<SpriteFrame>(texture, Rect{0, 20, 200, 20});
    auto ball = makeRef<SpriteFrame>(texture, Rect{0, 40, 16, 16});
    auto ballDown = makeRef<SpriteFrame>(texture, Rect{16, 40, 16, 16});
    Slider* slider = Slider::create();
    slider->loadBarTexture(barFrame.get());
    slider->loadProgressBarTexture(fillFrame.get());
    slider->loadSlidBallTextures(ball.get(), ballDown.get());
    slider->setPosition(240, 160);  // the bar spans x 140..340
    slider->setPercent(30);
    scene->addChild(slider);
    std::vector<int> changes;
    slider->setCallback([&](Slider* s) { changes.push_back(s->getPercent()); });
    director.mainLoop(0);
    // 30 percent of the 200 wide bar is 60.
    EXPECT_FLOAT_EQ(slider->getProgressBarSprite()->getContentSize().width, 60);

    InputDispatcher& input = director.getInputDispatcher();
    // x 190 is 50 units into the bar, so the press alone already moves the slider from 30 to 50 /
    // 200 = 25 percent.
    input.touchesBegan({{1, {190, 160}}});
    EXPECT_TRUE(slider->isPressed());
    // y 200 is outside the bar, which covers 150..170, but a drag that began on it continues. The
    // unchanged percentage causes no callback.
    input.touchesMoved({{1, {190, 200}}});  // vertical moves do not change it
    input.touchesMoved({{1, {400, 170}}});  // past the end: 100
    input.touchesEnded({{1, {400, 170}}});
    EXPECT_FALSE(slider->isPressed());
    EXPECT_EQ(changes, (std::vector<int>{25, 100}));
    // The ball's position is relative to the slider, so 100 percent is the bar's width and not
    // 340.
    EXPECT_EQ(slider->getBallSprite()->getPosition().x, 200);

    input.touchesBegan({{2, {240, 300}}});  // off the bar: not taken
    EXPECT_FALSE(slider->isPressed());
    slider->setEnabled(false);
    input.touchesBegan({{3, {160, 160}}});
    EXPECT_EQ(changes.size(), 2u);
    // A disabled slider ignores touches but still accepts values from code, clamped to 100.
    slider->setPercent(250);
    EXPECT_EQ(slider->getPercent(), 100);
}
