/*
 * Checks how Highlighter draws points, routes and sectors into its render target: the target's
 * size at a scale factor, the drawings that pile up until a clear, and the flattening by
 * "isometricValue". No pixels are compared; the tests read the requests still waiting in the
 * renderer and the triangles of their draw nodes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/board/GameBoard.h"
#include "battle_ui/effects/Highlighter.h"
#include "engine/scene/DrawNode.h"
#include "support/FrameworkFixture.h"
#include "support/UserDataFixture.h"

namespace {

class HighlighterTest : public FrameworkTest {
protected:
    void TearDown() override {
        // The test's ScopedConfig is gone by now, so the next use starts from the restored config
        // and not from this test's value.
        GameBoard::resetIsometricValue();
        FrameworkTest::TearDown();
    }
    // The shapes of every drawing waiting in the texture.
    static std::vector<engine::DrawNode::Vertex> pending(Highlighter* highlighter) {
        std::vector<engine::DrawNode::Vertex> vertices;
        // Requests with another kind of node, or none, fail the cast and are skipped. Positions
        // are taken as the node stores them, without its scale.
        for (const auto& request : highlighter->getRenderer()->getPendingRequests())
            if (auto* shapes = dynamic_cast<engine::DrawNode*>(request.node.get()))
                vertices.insert(vertices.end(), shapes->getTriangles().begin(), shapes->getTriangles().end());
        return vertices;
    }
    // An empty list fails, since the loop would otherwise pass without checking anything. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    static void expectFinite(const std::vector<engine::DrawNode::Vertex>& vertices) {
        ASSERT_FALSE(vertices.empty());
        for (const auto& vertex : vertices) {
            ASSERT_TRUE(std::isfinite(vertex.position.x));
            ASSERT_TRUE(std::isfinite(vertex.position.y));
        }
    }
};

TEST_F(HighlighterTest, RendersTheDesignAreaAtItsScaleFactor) {
    Highlighter* highlighter = Highlighter::create(4);
    highlighter->clear({0, 0, 0, 0});
    engine::RenderTarget* renderer = highlighter->getRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->getName(), "renderer");
    // The design area of 1366 x 768 divided by 4 is 341.5 x 192, and the half is dropped. Scaled
    // back by 4 and centred at (683, 384), the target covers the area again.
    EXPECT_EQ(renderer->getContentSize(), (engine::Size{341, 192}));
    EXPECT_FLOAT_EQ(renderer->getScale(), 4);
    EXPECT_EQ(renderer->getPosition(), (engine::Vec2{683, 384}));
    EXPECT_EQ(highlighter->getOpacity(), 128);

    highlighter->setScaleFactor(1);
    highlighter->highPoints({{100, 100}}, 20, {255, 0, 0});
    EXPECT_NE(highlighter->getRenderer(), renderer);
    EXPECT_EQ(highlighter->getRenderer()->getContentSize(), (engine::Size{1366, 768}));
    // One child means that the old target was removed and not left under the new one.
    EXPECT_EQ(highlighter->getChildrenCount(), 1u);
}

// Drawings add up until a clear; each is scaled into the texture's resolution.
TEST_F(HighlighterTest, DrawingsAddUpUntilAClear) {
    Highlighter* highlighter = Highlighter::create(2);
    highlighter->highRoute({{0, 0}, {100, 0}, {100, 100}}, 10, {0, 255, 0});
    highlighter->highPoints({{50, 50}}, 10, {0, 255, 0});
    const auto& requests = highlighter->getRenderer()->getPendingRequests();
    ASSERT_EQ(requests.size(), 2u);
    // A scale factor of 2 halves the texture, so each drawing is scaled by 1 / 2.
    EXPECT_FLOAT_EQ(requests[0].node->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(pending(highlighter).front().color.a, 0.5f);
    highlighter->clear({0, 0, 0, 0});
    // Two drawings were waiting and one request is left, so a clear replaces what was pending
    // instead of joining it.
    EXPECT_EQ(highlighter->getRenderer()->getPendingRequests().size(), 1u);
}

// Without a usable "isometricValue" the circles and sectors are round, never infinite.
TEST_F(HighlighterTest, DrawsFiniteShapesWithoutAnIsometricValue) {
    // Dividing by 0 would give infinite positions, and dividing by -2 would turn the shapes over.
    for (const char* value : {"", "0", "-2"}) {
        ScopedConfig config({{"isometricValue", value}});
        GameBoard::resetIsometricValue();
        Highlighter* highlighter = Highlighter::create(1);
        highlighter->highPoints({{100, 100}, {300, 200}}, 40, {255, 255, 0});
        std::vector<engine::DrawNode::Vertex> circles = pending(highlighter);
        expectFinite(circles);
        float top = -1e9;
        for (const auto& vertex : circles) top = std::max(top, vertex.position.y - 100);
        EXPECT_LE(top, 300 - 100 + 40.5f) << value;
        // Without this the circles would still be pending, and a sector that drew nothing would go
        // unnoticed.
        highlighter->clear({0, 0, 0, 0});
        highlighter->highSector({200, 200}, 100, 90, 60, {255, 255, 0});
        expectFinite(pending(highlighter));
    }
}

// The sector spans its width around its direction, flattened by "isometricValue".
TEST_F(HighlighterTest, SectorSpansItsWidthFlattened) {
    ScopedConfig config({{"isometricValue", "2"}});
    // Has to follow the config change, or a value taken earlier could still be in use.
    GameBoard::resetIsometricValue();
    Highlighter* highlighter = Highlighter::create(1);
    // Centred on the origin, so the lowest y is the depth itself. A width of 60 around 90 runs
    // from 60 to 120 degrees and includes straight down, where the full radius of 100 is squeezed
    // to 50.
    highlighter->highSector({0, 0}, 100, 90, 60, {255, 255, 0});
    float lowest = 0;
    for (const auto& vertex : pending(highlighter)) lowest = std::min(lowest, vertex.position.y);
    // Angles grow clockwise on screen: 90 points down, 50 deep after the squeeze (plus the outline).
    EXPECT_NEAR(lowest, -51, 1.1);
}

}  // namespace
