/*
 * Drives mlSlider through its progress setter, through touches sent to the input dispatcher and
 * through an XML description. The fixture loads the demo atlas and starts a scene that the slider
 * joins before it is touched. Touch points are worked out from the slider's own size, so the tests
 * hold whatever the bar image measures. The press, the moves and the release share touch id 1 and
 * must come in that order. What the callback recorded shows which of them counted as a change.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/node_helpers.h"
#include "engine/scene/Scene.h"
#include "framework/core/Factory.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/mlSlider.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/TestKinds.h"

namespace {

using engine::Vec2;

engine::InputDispatcher& input() {
    return engine::Director::instance().getInputDispatcher();
}

// Sliders on the demo atlas in a running scene, centred on the screen.
class mlSliderTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        bookTestKinds();
        ASSERT_TRUE(engine::SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist"));
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_.get());
        frame(0);
    }

    void show(engine::Node* slider) {
        slider->setPosition(480, 320);
        scene_->addChild(slider);
    }
    // The screen point at that fraction along the slider's bar.
    static Vec2 along(engine::Node* slider, float fraction) {
        // The point lies on the bar's midline. A fraction above 1 is allowed and gives a point
        // past the right end: 2 on a bar 200 wide is 200 units beyond it.
        return slider->convertToWorldSpace(
            {slider->getContentSize().width * fraction, slider->getContentSize().height / 2});
    }
    static engine::SpriteFrame* atlasFrame(const char* name) {
        return engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
    }

    IntrusivePtr<engine::Scene> scene_;
};

}  // namespace

TEST_F(mlSliderTest, ProgressIsAWholePercent) {
    auto slider = IntrusivePtr<mlSlider>(mlSlider::create());
    struct Case {
        float asked;
        int percent;
    };
    // Fractions are cut off, not rounded, and values outside 0 to 100 go to the nearer end. Order
    // matters for the NaN row: the row before it leaves 100, so an ignored value still reads 100,
    // while one turned into 0 would fail.
    const Case cases[] = {{40.9f, 40}, {99.99f, 99},
                          {-0.5f, 0},  {-20, 0},
                          {150, 100},  {std::numeric_limits<float>::quiet_NaN(), 100} /* ignored */,
                          {1e30f, 100}};
    for (const Case& c : cases) {
        slider->setProgress(c.asked);
        EXPECT_EQ(slider->getPercent(), c.percent) << c.asked;
        EXPECT_FLOAT_EQ(slider->getProgress(), float(c.percent));
    }
}

TEST_F(mlSliderTest, ImagesByNameAndACallbackOnDragging) {
    std::vector<int> heard;
    auto slider = IntrusivePtr<mlSlider>(
        mlSlider::create("bar_back.png", "bar_fill.png", "coin.png", "star.png", "",
                         [&](mlSlider* sender) { heard.push_back(sender->getPercent()); }));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->getBarSprite()->getSpriteFrame(), atlasFrame("bar_back.png"));
    ASSERT_NE(slider->getProgressBarSprite(), nullptr);
    EXPECT_EQ(slider->getBallSprite()->getSpriteFrame(), atlasFrame("coin.png"));
    EXPECT_EQ(slider->getBallPressedSprite()->getSpriteFrame(), atlasFrame("star.png"));
    EXPECT_EQ(slider->getBallDisabledSprite(), nullptr) << "an empty name is skipped";
    show(slider.get());
    frame(0);

    // The press alone already moves the slider to 25. The release repeats the clamped position of
    // the last move, so it adds no fourth entry.
    input().touchesBegan({{1, along(slider.get(), 0.25f)}});
    EXPECT_TRUE(slider->isPressed());
    input().touchesMoved({{1, along(slider.get(), 0.75f)}});
    input().touchesMoved({{1, along(slider.get(), 2)}});
    input().touchesEnded({{1, along(slider.get(), 2)}});
    EXPECT_FALSE(slider->isPressed());
    EXPECT_EQ(heard, (std::vector<int>{25, 75, 100}));
    slider->setProgress(10);
    EXPECT_EQ(heard.size(), 3u) << "setting it in code is not a change by the player";
}

TEST_F(mlSliderTest, DescriptionsBuildItWithTheSliderProperties) {
    ASSERT_TRUE(Factory::shared().build<mlSlider>("slider"));
    write("settings.xml", R"(<node type="recording" name="settings" knows="volume">
                               <children>
                                 <node type="slider" name="volume" image="bar_back.png" progressimage="bar_fill.png"
                                       imageN="coin.png" imageS="star.png" imageD="heart.png" percent="64.8"
                                       callback="volume"/>
                               </children></node>)");
    IntrusivePtr<engine::Node> root = xmlLoader::load_node("settings.xml");
    ASSERT_TRUE(root);
    auto* slider = dynamic_cast<mlSlider*>(getNodeByPath(root.get(), "volume"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 64);
    EXPECT_EQ(slider->getBallDisabledSprite()->getSpriteFrame(), atlasFrame("heart.png"));
    // The two offsets add up to the screen centre: with a bar 200 wide, root stands at 380 and the
    // slider 100 to its right.
    root->setPosition(480 - slider->getContentSize().width / 2, 320);
    slider->setPosition(slider->getContentSize().width / 2, 0);
    scene_->addChild(root.get());
    frame(0);

    // Going from 64 to 50 is one change, so the root records one call, prefixed with its own name.
    input().touchesBegan({{1, along(slider, 0.5f)}});
    input().touchesEnded({{1, along(slider, 0.5f)}});
    EXPECT_EQ(slider->getPercent(), 50);
    EXPECT_EQ(static_cast<RecordingExt*>(root.get())->fired, (std::vector<std::string>{"settings:volume"}));
}
