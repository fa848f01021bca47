/*
 * Runs the desktop demo scene without a window and checks what it shows and how it answers
 * touches. The fixture hands a headless view and the scene to the shared Director and runs one
 * frame before the test body. One test walks the node tree and gathers the kinds of drawables it
 * meets. The other finds nodes by name and sends touches through the view, with a frame after each
 * click.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "desktop/DemoScene.h"
#include "engine/core/RefPtr.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/ShaderCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

// The demo on a headless view of half the design size, so touches go through the scaling too.
class DemoSceneTest : public testing::Test {
protected:
    void SetUp() override {
        // The Director is shared by the whole process, so whatever an earlier test left in it is
        // dropped before the new view is set.
        Director::instance().reset();
        view_ = makeRef<HeadlessView>(Size{683, 384});
        Director::instance().setView(view_.get());
        scene_ = DemoScene::create();
        ASSERT_TRUE(scene_);
        Director::instance().runWithScene(scene_.get());
        Director::instance().mainLoop(1.f / 60);
    }
    void TearDown() override {
        // The fixture gives up its own reference, then the Director's state is reset, and the pool
        // is drained last so that objects still waiting there are released. The view stays held by
        // view_ until the fixture is destroyed.
        scene_.reset();
        Director::instance().reset();
        ReleasePool::current().drain();
    }
    // Visits a node before its children, depth first. The visitor must not change a child list
    // while it is being looped over.
    static void walk(Node* node, const std::function<void(Node*)>& visit) {
        visit(node);
        for (const auto& child : node->getChildren()) walk(child.get(), visit);
    }
    Node* find(const std::string& name) {
        // The first match in walk order wins and later ones are ignored. Null means that no node
        // has the name.
        Node* found = nullptr;
        walk(scene_.get(), [&](Node* n) {
            if (!found && n->getName() == name) found = n;
        });
        return found;
    }
    void click(Node* node) {
        Vec2 design = node->getNodeToWorldTransform().apply(
            Vec2{node->getContentSize().width / 2, node->getContentSize().height / 2});
        // The view has half the design's size and its y axis points down, so both values are
        // halved and y is flipped: design (100, 768), at the top edge, becomes pixel (50, 0).
        Vec2 pixel{design.x / 2, 384 - design.y / 2};
        view_->touchBegan(1, pixel);
        view_->touchEnded(1, pixel);
        Director::instance().mainLoop(1.f / 60);
    }

    RefPtr<HeadlessView> view_;
    RefPtr<DemoScene> scene_;
};

}  // namespace

TEST_F(DemoSceneTest, ShowsEveryKindOfDrawableWithActionsRunning) {
    std::set<std::string> kinds;
    int running = 0;
    ShaderProgram* grayscale = ShaderCache::shared().find(ShaderCache::kGrayscale);
    walk(scene_.get(), [&](Node* n) {
        running += int(n->getNumberOfRunningActions());
        // A node counts only in the first branch that fits, so a class derived from another one
        // tested here has to come before it.
        if (auto* label = dynamic_cast<Label*>(n)) {
            kinds.insert(label->getKind() == Label::Kind::BitmapFont ? "bitmap label" : "ttf label");
            if (label->getTextStyle().outline) kinds.insert("outline");
        } else if (auto* progress = dynamic_cast<ProgressTimer*>(n)) {
            kinds.insert(progress->getType() == ProgressTimer::Type::Radial ? "radial" : "bar");
        } else if (auto* sprite = dynamic_cast<Sprite*>(n)) {
            if (sprite->getSpriteFrame()) kinds.insert("atlas sprite");
            // The second condition keeps a sprite without a program from matching when the lookup
            // itself found none.
            if (sprite->getShaderProgram() == grayscale && grayscale) kinds.insert("grayscale");
            if (sprite->getRotation() != 0) kinds.insert("rotated");
            if (!(sprite->getColor() == Color3B::white())) kinds.insert("tinted");
        } else if (dynamic_cast<DrawNode*>(n)) {
            kinds.insert("draw node");
        } else if (dynamic_cast<ClippingRectNode*>(n)) {
            kinds.insert("clipping");
        } else if (dynamic_cast<RenderTarget*>(n)) {
            kinds.insert("render target");
        } else if (dynamic_cast<Menu*>(n)) {
            kinds.insert("menu");
        }
    });
    // The sets must be equal, so a new kind in the demo fails here just as a lost one does.
    EXPECT_EQ(kinds, (std::set<std::string>{"atlas sprite", "bar", "bitmap label", "clipping", "draw node",
                                            "grayscale", "menu", "outline", "radial", "render target",
                                            "rotated", "tinted", "ttf label"}));
    EXPECT_GT(running, 10);
    Node* studio = find("studio_file");
    ASSERT_TRUE(studio) << "the editor scene file is shown";
    EXPECT_TRUE(find("bt_play"));
    EXPECT_EQ(studio->getNumberOfRunningActions(), 1u) << "its timeline plays";
}

TEST_F(DemoSceneTest, TheMenuButtonCountsClicks) {
    Node* button = find("press_me");
    ASSERT_TRUE(button);
    click(button);
    click(button);
    EXPECT_EQ(scene_->presses(), 2);
    auto* label = dynamic_cast<Label*>(find("press_count"));
    // The cast gives null both for a missing node and for one that is no label, so one check
    // covers both.
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "pressed 2 times");
}
