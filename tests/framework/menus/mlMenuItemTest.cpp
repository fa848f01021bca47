/*
 * Tests a menu button: how its images and texts are placed, the scaling on press, sound,
 * callbacks, observers, event lists and the XML description. Taps go through the input dispatcher
 * to a button inside a menu in a running scene. The silent device lets tests count playing effects
 * without an output. Scaling and delayed callbacks depend on time and show only after frames are
 * stepped, while an ordinary click calls back during the tap itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/services/AudioEngine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/MainQueue.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/mlMenuItem.h"
#include "tests/support/FrameworkFixture.h"

namespace {

engine::InputDispatcher& input() {
    return engine::Director::instance().getInputDispatcher();
}

// A button on the square image in a menu of a running scene, over a silent audio device.
class mlMenuItemTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::Audio::install(std::make_unique<engine::SilentAudioDevice>());
        // No sound is set on the item itself in this method, yet the click test expects one to
        // play.
        Macros::set("sound_button", "audio/sound/button.mp3");
        scene_ = engine::Scene::create();
        menu_ = engine::Menu::create();
        scene_->addChild(menu_.get());
        item_ = mlMenuItem::create("images/square.png", "images/square.png", "",
                                   [this](engine::Ref* sender) { calls_.push_back(sender); });
        // A failed assertion here leaves SetUp at once, and the test body is then skipped and does
        // not use a null item.
        ASSERT_TRUE(item_);
        item_->setPosition(480, 320);
        menu_->addChild(item_.get());
        engine::Director::instance().runWithScene(scene_.get());
        frame(0);
    }
    void TearDown() override {
        // Effects are stopped while the audio device is still installed. The queue is shared by
        // the whole process, so it is emptied here and leaves no work for the next test.
        AudioEngine::shared().stopAllEffects();
        engine::Audio::install(nullptr);
        engine::MainQueue::shared().drain();
        FrameworkTest::TearDown();
    }
    void tap() {
        input().touchesBegan({{1, {480, 320}}});
        input().touchesEnded({{1, {480, 320}}});
    }
    // Reads the scale of the image, because the press effect is checked on the images and not on
    // the item.
    float imageScale() const { return item_->getNormalImage()->getScale(); }

    IntrusivePtr<engine::Scene> scene_;
    IntrusivePtr<engine::Menu> menu_;
    IntrusivePtr<mlMenuItem> item_;
    std::vector<engine::Ref*> calls_;
};

}  // namespace

TEST_F(mlMenuItemTest, ImagesAndTextsAreCentredInTheItem) {
    item_->setText("Play");
    engine::Size size = item_->getContentSize();
    ASSERT_GT(size.width, 0);
    for (engine::Node* image : {item_->getNormalImage(), item_->getSelectedImage()}) {
        // With the anchor in the middle, an image shrinks towards the button's centre when pressed
        // and not towards a corner.
        EXPECT_EQ(image->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(image->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
    }
    ASSERT_TRUE(item_->getLabel(0));
    EXPECT_EQ(item_->getLabel(0)->getString(), "Play");
    // The text is a child of its image, so it follows the image's scale and position.
    EXPECT_EQ(item_->getLabel(0)->getParent(), item_->getNormalImage());
    EXPECT_FALSE(item_->getLabel(2)) << "no disabled image, so no text for it";
    // Empty text takes the label away altogether and does not leave a blank one.
    item_->setText("");
    EXPECT_FALSE(item_->getLabel(0));
}

TEST_F(mlMenuItemTest, PressScalesTheImagesDownAndReleaseScalesThemBack) {
    input().touchesBegan({{1, {480, 320}}});
    frame(0);
    // After 0.3 s the press effect has finished, and both images stand at 0.8 of their size.
    frame(0.3f);
    EXPECT_NEAR(imageScale(), 0.8f, 1e-4);
    EXPECT_NEAR(item_->getSelectedImage()->getScale(), 0.8f, 1e-4);
    input().touchesEnded({{1, {480, 320}}});
    frame(0);
    // The way back takes longer than 0.1 s: the scale is already growing here, and after 0.2 s in
    // all it is 1.0 again.
    frame(0.1f);
    EXPECT_GT(imageScale(), 0.8f);
    frame(0.1f);
    EXPECT_NEAR(imageScale(), 1.0f, 1e-4);
}

TEST_F(mlMenuItemTest, WithoutTheScaleEffectOrWithASelectedListTheImagesKeepTheirScale) {
    item_->setUseScaleEffect(false);
    input().touchesBegan({{1, {480, 320}}});
    frame(0);
    frame(0.3f);
    EXPECT_EQ(imageScale(), 1.0f);
    // Cancelling ends the first press, so the second half of the test starts with a released
    // button.
    input().touchesCancelled({{1, {480, 320}}});

    item_->setUseScaleEffect(true);
    pugi::xml_document doc;
    doc.load_string(
        R"(<events><list name="selected"><setproperty property="tag" value="7"/></list></events>)");
    // A "selected" list takes the place of the built-in scaling: the effect is switched on again
    // above, yet the images stay at 1.0 and the list's tag of 7 is set.
    item_->loadEvents(doc.child("events"));
    input().touchesBegan({{2, {480, 320}}});
    frame(0);
    frame(0.3f);
    EXPECT_EQ(imageScale(), 1.0f);
    EXPECT_EQ(item_->getTag(), 7);
}

TEST_F(mlMenuItemTest, AClickPlaysTheButtonSoundAndCallsBack) {
    tap();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0], item_.get());
    ASSERT_EQ(AudioEngine::shared().playingEffects().size(), 1u);

    // The first tap's effect would still be listed as playing, so it is stopped before the silent
    // tap is checked.
    AudioEngine::shared().stopAllEffects();
    item_->setSound("");
    tap();
    // A button without a sound still calls back.
    EXPECT_EQ(calls_.size(), 2u);
    EXPECT_TRUE(AudioEngine::shared().playingEffects().empty());
}

TEST_F(mlMenuItemTest, ADelayedCallbackWaitsForItsDelay) {
    // The frames add up to 0.3 s and then 0.6 s, one on each side of the 0.5 s delay. The callback
    // must come once, with the item as its sender.
    item_->setCallbackDelay(0.5f);
    tap();
    frame(0);
    EXPECT_TRUE(calls_.empty());
    frame(0.3f);
    EXPECT_TRUE(calls_.empty());
    frame(0.3f);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0], item_.get());
}

TEST_F(mlMenuItemTest, ObserversHearThePressTheReleaseAndTheClick) {
    std::vector<std::string> heard;
    item_->observerSelected().add(1, [&](mlMenuItem*) { heard.push_back("selected"); });
    item_->observerUnselected().add(1, [&](mlMenuItem*) { heard.push_back("unselected"); });
    item_->observerOnClick().add(1, [&](mlMenuItem*) { heard.push_back("clicked"); });
    tap();
    // The release is told before the click, so an observer of the click finds the button already
    // unselected.
    EXPECT_EQ(heard, (std::vector<std::string>{"selected", "unselected", "clicked"}));
}

TEST_F(mlMenuItemTest, ADisabledItemNeitherClicksNorSounds) {
    item_->setEnabled(false);
    // Called directly and not through a touch, so the item itself has to refuse while it is
    // disabled.
    item_->activate();
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(AudioEngine::shared().playingEffects().empty());
}

TEST_F(mlMenuItemTest, TheActivatedListRunsOnClick) {
    pugi::xml_document doc;
    doc.load_string(
        R"(<events><list name="activated"><setproperty property="tag" value="5"/></list></events>)");
    // The tag changes during the tap with no frame in between, so the list runs as part of the
    // click.
    item_->loadEvents(doc.child("events"));
    tap();
    EXPECT_EQ(item_->getTag(), 5);
}

TEST_F(mlMenuItemTest, DescriptionsBuildTheButtonByItsTypeName) {
    write("button.xml",
          R"(<node type="menuitem" imageN="images/square.png" text="Go" sound="" scale_effect="no"/>)");
    IntrusivePtr<engine::Node> node = xmlLoader::load_node("button.xml");
    // The loader hands back a plain node. The cast shows that the type name made a menu item, and
    // the pointer is valid as long as the node is held.
    auto* item = dynamic_cast<mlMenuItem*>(node.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getText(), "Go");
    EXPECT_EQ(item->getSound(), "");
    EXPECT_FALSE(item->isUseScaleEffect());
    ASSERT_TRUE(item->getNormalImage());
}
