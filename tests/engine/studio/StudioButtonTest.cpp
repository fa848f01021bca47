/*
 * Sends touches through the Director's dispatcher to a studio button and checks when it clicks,
 * how it shows its state and whether it survives a callback that drops it. The fixture places a
 * named button in an entered scene. Its click callback records the sender's name and then runs an
 * optional hook that a test may set. Tests read back the recorded clicks, the pressed flag and the
 * background sprite.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioButton.h"

using namespace engine;

namespace {

// A 40 x 20 button centred on (100, 100) in an entered scene: it covers x 80..120, y 90..110.
class StudioButtonTest : public testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        // One test repeats the setup for each of its cases, so records from an earlier round must
        // go.
        clicks.clear();
        texture = makeRef<Texture>(64, 64);
        normal = makeRef<SpriteFrame>(texture, Rect{0, 0, 40, 20});
        pressed = makeRef<SpriteFrame>(texture, Rect{0, 20, 40, 20});
        scene = Scene::create();
        button = StudioButton::create();
        button->setName("ok");
        button->setNormalImage(normal.get());
        button->setPosition(100, 100);
        button->setClickCallback([this](Ref* sender) {
            // The name is copied before the hook runs, because the hook may release the button.
            clicks.push_back(static_cast<Node*>(sender)->getName());
            if (onClick) onClick();
        });
        scene->addChild(button.get());
        // The scene is entered by hand instead of being run by the Director, so TearDown has to
        // call onExit itself.
        scene->onEnter();
    }
    void TearDown() override {
        onClick = nullptr;
        if (scene) scene->onExit();
        button.reset();
        scene.reset();
        Director::instance().reset();
    }
    InputDispatcher& input() { return Director::instance().getInputDispatcher(); }
    // The first point is the press, the last the lift and those between are moves; a single point
    // is a tap. The path must not be empty. The last point is sent only as a lift, so sliding off
    // in two points tests the lift position without any move before it.
    void touch(std::vector<Vec2> path) {
        input().touchesBegan({{1, path.front()}});
        for (std::size_t i = 1; i + 1 < path.size(); ++i) input().touchesMoved({{1, path[i]}});
        input().touchesEnded({{1, path.back()}});
    }

    RefPtr<Texture> texture;
    RefPtr<SpriteFrame> normal;
    RefPtr<SpriteFrame> pressed;
    RefPtr<Scene> scene;
    RefPtr<StudioButton> button;
    std::vector<std::string> clicks;
    std::function<void()> onClick;
};

}  // namespace

TEST_F(StudioButtonTest, ClicksWhenAPressStartsAndEndsOnIt) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;
        std::function<void(StudioButton&)> setUp;
        int clicks;
    };
    // The edge case uses the corner (80, 110), which counts as inside, while x 79 is one unit out.
    // Doubled around its centre the button covers x 60..140, so x 130 hits it only when scaled.
    const Case cases[] = {
        {"tap", {{100, 100}}, nullptr, 1},
        {"tap on the edge", {{80, 110}}, nullptr, 1},
        {"tap beside it", {{79, 100}}, nullptr, 0},
        {"slide off and back", {{100, 100}, {200, 200}, {101, 101}}, nullptr, 1},
        {"slide off and lift", {{100, 100}, {200, 200}}, nullptr, 0},
        {"slide on from outside", {{200, 200}, {100, 100}}, nullptr, 0},
        {"disabled", {{100, 100}}, [](StudioButton& b) { b.setEnabled(false); }, 0},
        {"hidden", {{100, 100}}, [](StudioButton& b) { b.setVisible(false); }, 0},
        {"parent hidden", {{100, 100}}, [](StudioButton& b) { b.getParent()->setVisible(false); }, 0},
        {"scaled twice", {{130, 100}}, [](StudioButton& b) { b.setScale(2); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest has already run SetUp once, so the fixture is taken down first. Without a
        // fresh button, a case that disables or hides it would affect the next.
        TearDown();
        SetUp();
        if (c.setUp) c.setUp(*button);
        touch(c.path);
        EXPECT_EQ(int(clicks.size()), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(clicks[0], "ok") << "the sender is the button";
        }
        EXPECT_FALSE(button->isPressed());
    }
}

TEST_F(StudioButtonTest, ShowsItsStateAndSwallowsTheTouch) {
    bool below = false;
    auto* listener = TouchListener::create();
    // The assignment records the touch and its value, true, also claims it.
    listener->onTouchBegan = [&](Touch*) { return below = true; };
    input().addListenerWithFixedPriority(listener, 1);

    Sprite* background = button->getBackground();
    EXPECT_EQ(background->getSpriteFrame(), normal.get());
    input().touchesBegan({{1, {100, 100}}});
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(background->getColor(), (Color3B{180, 180, 180}))
        << "no pressed image: the normal one darkened";
    // Sliding off restores the normal look at once, before the finger is lifted.
    input().touchesMoved({{1, {0, 0}}});
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(background->getColor(), Color3B::white());
    input().touchesEnded({{1, {0, 0}}});
    EXPECT_FALSE(below) << "a touch the button takes reaches nothing below it";

    button->setPressedImage(pressed.get());
    input().touchesBegan({{1, {100, 100}}});
    EXPECT_EQ(background->getSpriteFrame(), pressed.get());
    input().touchesEnded({{1, {100, 100}}});
    EXPECT_EQ(background->getSpriteFrame(), normal.get());

    button->setEnabled(false);
    EXPECT_EQ(background->getColor(), (Color3B{128, 128, 128}));
    input().touchesBegan({{1, {100, 100}}});
    input().touchesEnded({{1, {100, 100}}});
    EXPECT_TRUE(below) << "a disabled button lets touches through";

    button->setContentSize({80, 40});
    // The image is 40 x 20, so a content size of 80 x 40 stretches it by 2 and centres it at (40,
    // 20).
    EXPECT_EQ(background->getScaleX(), 2) << "the background fills the content size";
    EXPECT_EQ(background->getPosition(), (Vec2{40, 20}));
    // This image is 40 x 20 as well, so a button that followed its image would shrink here.
    button->setNormalImage(pressed.get());
    EXPECT_EQ(button->getContentSize(), (Size{80, 40})) << "a set size stays when the image changes";
}

TEST_F(StudioButtonTest, TheCallbackMayRemoveTheButtonOrDropIt) {
    // Removing the button and resetting the fixture's pointer drops both the scene's and the
    // test's reference while the button is still handling the lift.
    onClick = [this] {
        button->removeFromParent();
        button.reset();
    };
    touch({{100, 100}});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(button);
    // Nothing is left at this point to click, so the hook does not run again with the empty
    // pointer.
    touch({{100, 100}});
    EXPECT_EQ(clicks.size(), 1u);
}
