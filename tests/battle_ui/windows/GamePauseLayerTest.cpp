/*
 * Exercises the in-battle pause window through a running headless scene: its price macros, sound
 * and music switches, fullscreen image, confirmation dialogs and back key. A test first puts
 * levels, audio callbacks, stored values or config in place, then openPause() runs a scene and
 * pushes the window on its layer stack. From there taps and keys go through the director, and
 * results are read from nodes, from topLayer() or from the shared macro, user data and audio
 * services. That setup has to come first, because the window is built from those shared services.
 */
#include <gtest/gtest.h>

#include "app/core/Macros.h"
#include "app/services/UserData.h"
#include "battle_ui/dialogs/DialogLayer.h"
#include "battle_ui/windows/GamePauseLayer.h"
#include "framework/menus/mlMenuItem.h"
#include "framework/menus/mlSlider.h"
#include "tests/battle_ui/windows/WindowsFixture.h"

namespace {

constexpr const char* kPause = "ini/gamescene/pause.xml";

class GamePauseLayerTest : public WindowsTest {
protected:
    // The pointer is raw and the scene's layer stack is what holds the window. A test that closes
    // the pause must take its own reference first, and a second call swaps the scene the first
    // window belonged to.
    GamePauseLayer* openPause(GameMode mode) {
        runScene(mode);
        GamePauseLayer* pause = GamePauseLayer::create(scene_.get(), kPause);
        scene_->pushLayer(pause, true);
        // Thirty frames of 1/60 are half a second, so the window has had time to open before a
        // test taps it.
        frames(30);
        return pause;
    }
};

TEST_F(GamePauseLayerTest, ThePriceMacrosNameTheLevelsPriceInEveryMode) {
    // Has to run before openPause(), as it reloads the level parameters. The scene's default level
    // 0 is level_1 here, and level_1_hard in hard mode.
    writeLevels(R"(<levels><level_1><pay value="5" score="fuel"/></level_1>
        <level_1_hard><pay value="3" score="gold"/></level_1_hard></levels>)");
    struct Case {
        GameMode mode;
        const char* cost;
        const char* currency;
        const char* multiplayer;
    };
    // Survival and the duel are not in the table: their price is nothing.
    for (Case c :
         {Case{GameMode::normal, "5", "fuel", "no"}, Case{GameMode::hard, "3", "gold", "no"},
          Case{GameMode::survival, "0", "gold", "no"}, Case{GameMode::multiplayer, "0", "gold", "yes"}}) {
        SCOPED_TRACE(toStr(c.mode));
        // Macros are global, so each new window must overwrite the last one's values: survival has
        // to read "0" straight after hard left "3".
        ASSERT_NE(openPause(c.mode), nullptr);
        EXPECT_EQ(Macros::get("cost_level"), c.cost);
        EXPECT_EQ(Macros::get("cost_currency"), c.currency);
        EXPECT_EQ(Macros::get("levelindex"), "1");
        EXPECT_EQ(Macros::get("multiplayer"), c.multiplayer);
        // The std::string makes this compare text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(Macros::get("not_multiplayer"), c.multiplayer == std::string("yes") ? "no" : "yes");
    }
}

TEST_F(GamePauseLayerTest, NoSceneNoWindow) {
    EXPECT_EQ(GamePauseLayer::create(nullptr, kPause), nullptr);
}

TEST_F(GamePauseLayerTest, TheVisibleSwitchTurnsItsChannelOffAndTheOtherOneBack) {
    // Made before the window, so the switches and the slider start from its values: both channels
    // on, music at 0.6.
    ScopedAudio audio;
    GamePauseLayer* pause = openPause(GameMode::normal);
    auto* soundOn = pause->getChildByPath("panel/options/sound_on");
    auto* soundOff = pause->getChildByPath("panel/options/sound_off");
    auto* musicOn = pause->getChildByPath("panel/options/music_on");
    auto* musicOff = pause->getChildByPath("panel/options/music_off");
    ASSERT_TRUE(soundOn && soundOff && musicOn && musicOff);
    EXPECT_TRUE(soundOn->isVisible());
    EXPECT_FALSE(soundOff->isVisible());
    auto* musicVolume = dynamic_cast<mlSlider*>(pause->getChildByPath("panel/options/music_volume"));
    ASSERT_NE(musicVolume, nullptr);
    // The slider counts in percent: a volume of 0.6 shows as 60, and 25 comes back as 0.25.
    EXPECT_FLOAT_EQ(musicVolume->getProgress(), 60);

    tap(soundOn);
    EXPECT_FALSE(audio.sound);
    EXPECT_FALSE(soundOn->isVisible());
    EXPECT_TRUE(soundOff->isVisible());
    tap(soundOff);
    EXPECT_TRUE(audio.sound);
    EXPECT_TRUE(soundOn->isVisible());

    tap(musicOn);
    EXPECT_FALSE(audio.music);
    EXPECT_TRUE(musicOff->isVisible());
    // Turning the music off must leave the sound channel as it was.
    EXPECT_TRUE(audio.sound);

    musicVolume->setProgress(25);
    // The window's callback is run by hand with the slider as its sender, in place of a drag.
    pause->get_callback_by_description("music_volume")(musicVolume);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.25f);
}

TEST_F(GamePauseLayerTest, TheFullscreenImageFollowsTheStoredValueAndPressingItChangesNothing) {
    UserData::shared().write("fullscreen", false);
    GamePauseLayer* pause = openPause(GameMode::normal);
    auto* item = dynamic_cast<mlMenuItem*>(pause->getChildByPath("panel/options/fullscreen"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getImageNormal(), "gamescene::window_fullscreen_off.png");
    tap(item);
    EXPECT_EQ(item->getImageNormal(), "gamescene::window_fullscreen_off.png");
    // The default is true, so a missing value would fail here as well as a changed one.
    EXPECT_FALSE(UserData::shared().get<bool>("fullscreen", true));
    UserData::shared().write("fullscreen", true);
    // Reads the stored value again and picks the image to match, without opening a new window.
    pause->checkFullscreen();
    EXPECT_EQ(item->getImageNormal(), "gamescene::window_fullscreen_on.png");
}

TEST_F(GamePauseLayerTest, RestartAndQuitAskFirstAndNoReturnsToThePause) {
    GamePauseLayer* pause = openPause(GameMode::normal);
    for (const char* button : {"panel/menu/restart", "panel/menu/quit"}) {
        SCOPED_TRACE(button);
        tap(pause->getChildByPath(button));
        // A reference of the test's own: "no" takes the dialog off the scene, and its parent is
        // still read after that.
        IntrusivePtr<DialogLayer> dialog(dynamic_cast<DialogLayer*>(topLayer()));
        ASSERT_NE(dialog, nullptr);
        frames(30);
        tap(dialog->getChildByPath("panel/menu/no"));
        frames(30);
        EXPECT_EQ(dialog->getParent(), nullptr);
        EXPECT_EQ(topLayer(), pause);
    }
    // A restart the scene does not make leaves the pause where it is.
    tap(pause->getChildByPath("panel/menu/restart"));
    frames(30);
    tap(dynamic_cast<DialogLayer*>(topLayer())->getChildByPath("panel/menu/yes"));
    frames(30);
    EXPECT_EQ(topLayer(), pause);
}

TEST_F(GamePauseLayerTest, TheBackKeyClosesThePause) {
    GamePauseLayer* pause = openPause(GameMode::normal);
    IntrusivePtr<GamePauseLayer> keep(pause);
    backKey();
    frames(30);
    EXPECT_EQ(pause->getParent(), nullptr);
}

TEST_F(GamePauseLayerTest, AnUnaffordableRestartAsksInADialogOnlyWhenDialogsAreOn) {
    {
        // The inner block ends this setting before the next ScopedConfig is made, so the two never
        // overlap.
        ScopedConfig dialogs({{"useDialogs", "no"}});
        GamePauseLayer* pause = openPause(GameMode::normal);
        EXPECT_FALSE(pause->isUseDialog());
        // Called twice, yet the message is expected in the log once; with dialogs off no layer
        // goes over the pause.
        pause->onNotEnought(3);
        pause->onNotEnought(3);
        EXPECT_EQ(topLayer(), pause);
        EXPECT_EQ(logged("the shop (1, 2) is not in the game yet"), 1);
    }
    ScopedConfig dialogs({{"useDialogs", "yes"}});
    GamePauseLayer* pause = openPause(GameMode::normal);
    EXPECT_TRUE(pause->isUseDialog());
    pause->onNotEnought(3);
    EXPECT_NE(dynamic_cast<DialogLayer*>(topLayer()), nullptr);
}

}  // namespace
