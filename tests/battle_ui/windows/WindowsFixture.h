#pragma once

#include <string>

#include "app/services/AudioEngine.h"
#include "battle/BattleTypes.h"
#include "battle/level/LevelParams.h"
#include "battle_ui/BattleAtlases.h"
#include "battle_ui/scene/GameScene.h"
#include "battle_ui/windows/BattleWindowsTypes.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "framework/FrameworkTypes.h"
#include "framework/nodes/SmartScene.h"
#include "support/BattleFixture.h"
#include "support/DeckStart.h"

// A battle scene running headless for a level and mode, over the sample pack's windows (a test's
// own files go to paths the pack lacks), with touches and keys through the director.
class WindowsTest : public BattleDataTest {
protected:
    static constexpr float kFrame = 1.f / 60;

    void SetUp() override {
        BattleDataTest::SetUp();
        registerFrameworkTypes();
        registerBattleTypes();
        registerBattleWindowsTypes();
        // The sample pack's windows, with the test's own files after it.
        usePack();
        loadBattleAtlases();
        LevelParams::shared().loadLevelParams();
    }
    void TearDown() override {
        scene_ = nullptr;
        engine::ReleasePool::current().drain();
        LevelParams::shared().loadLevelParams();
        BattleDataTest::TearDown();
    }
    GameScene* runScene(GameMode mode, int level = 0) {
        scene_ = GameScene::create(level, mode);
        startDeckWhenItOpens(scene_.get());
        engine::Director::instance().runWithScene(scene_.get());
        frame(0);
        return scene_.get();
    }
    // A level table of the test's own in place of the pack's.
    void writeLevels(const std::string& levels) {
        write("ini/maps/levels.xml", levels);
        engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
        engine::FileUtils::shared().purgeCache();
        LevelParams::shared().loadLevelParams();
        usePack();
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame(kFrame);
    }
    // A press and release on the middle of a node.
    static void tap(engine::Node* node) {
        engine::Vec2 at = node->convertToWorldSpaceAR({});
        engine::InputDispatcher& input = engine::Director::instance().getInputDispatcher();
        input.touchesBegan({{1, at}});
        input.touchesEnded({{1, at}});
        frames(1);
    }
    static void backKey() {
        engine::Director::instance().getInputDispatcher().keyReleased(engine::KeyCode::Back);
        frames(1);
    }
    // The newest layer on the scene's stack.
    engine::Layer* topLayer() const {
        const auto& stack = scene_->getStack();
        return stack.empty() || stack.back().empty() ? nullptr : stack.back().back().get();
    }

    IntrusivePtr<GameScene> scene_;
};

// The sound and music switches of the audio service kept in this test.
class ScopedAudio {
public:
    ScopedAudio() {
        AudioEngine& audio = AudioEngine::shared();
        audio.callback_isSoundEnabled([this] { return sound; });
        audio.callback_setSoundEnabled([this](bool on) { sound = on; });
        audio.callback_isMusicEnabled([this] { return music; });
        audio.callback_setMusicEnabled([this](bool on) { music = on; });
        audio.callback_getSoundVolume([this] { return soundVolume; });
        audio.callback_setSoundVolume([this](float volume) { soundVolume = volume; });
        audio.callback_getMusicVolume([this] { return musicVolume; });
        audio.callback_setMusicVolume([this](float volume) { musicVolume = volume; });
    }
    ~ScopedAudio() {
        AudioEngine& audio = AudioEngine::shared();
        audio.callback_isSoundEnabled({});
        audio.callback_setSoundEnabled({});
        audio.callback_isMusicEnabled({});
        audio.callback_setMusicEnabled({});
        audio.callback_getSoundVolume({});
        audio.callback_setSoundVolume({});
        audio.callback_getMusicVolume({});
        audio.callback_setMusicVolume({});
    }
    bool sound = true;
    bool music = true;
    float soundVolume = 0.3f;
    float musicVolume = 0.6f;
};

// A yes/no dialog with plain buttons, at the screen's middle.
inline const char* kDialogXml = R"(<node type="dialoglayer"><children><node type="menu" name="menu" pos="0x0">
  <children>
    <node type="menuitem" name="yes" imageN="images/square.png" scale="40" pos="300x300" callback="yes"/>
    <node type="menuitem" name="no" imageN="images/square.png" scale="40" pos="600x300" callback="no"/>
  </children></node></children></node>)";
