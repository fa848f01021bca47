/*
 * Checks the audio service against a silent device that can be asked for each sound's path,
 * volume, loop flag and state, so a call on the service is compared with what reached the device.
 * The service is a shared instance that outlives a test, so the fixture resets its sounds, current
 * name, callbacks and switches around each one. The end of a sound is reported through the main
 * queue, which the tests drain by hand to decide when the service learns of it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/Macros.h"
#include "app/services/AudioEngine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/MainQueue.h"
#include "engine/resources/FileUtils.h"

namespace {

using engine::AudioDevice;
using State = AudioDevice::State;

constexpr const char* kMap = "audio/music/map.mp3";
constexpr const char* kBattle = "audio/music/gamebattle.mp3";
constexpr const char* kClick = "audio/sound/Click.mp3";

// The device holds resolved paths while currentMusic() keeps the short name, so expected device
// paths have to go through the same resource search.
std::string full(const char* name) {
    return engine::FileUtils::shared().fullPath(name);
}

// The service over a silent device of its own, with the sample sounds and the launch's sound macros.
class AudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<engine::SilentAudioDevice>();
        // Keeps sounds going for the length of a test; the test of finished sounds sets 0 instead.
        device->setPlayDuration(60);
        // Taken before the move below, which leaves the local pointer empty.
        device_ = device.get();
        engine::Audio::install(std::move(device));
        Macros::set("music_dir", "audio/music/");
        Macros::set("music_ext", ".mp3");
        // A macro built from two others: it expands to audio/music/, then map, then .mp3, which is
        // the text of kMap.
        Macros::set("music_map", "##music_dir##map##music_ext##");
        // Nothing of an earlier test stays: no effects, no music, no current name.
        audio().stopAllEffects();
        audio().stopMusic();
        // Stopping does not clear the current name, and a repeated name starts nothing. Without
        // this call, a test that plays the same track as the one before it could get no music.
        audio().playMusic("");
        audio().soundEnabled(true);
        audio().musicEnabled(true);
    }
    void TearDown() override {
        // The callbacks capture locals of the test body by reference, and those are gone by now.
        // They are emptied before the switches further down, which would otherwise call them.
        audio().callback_setSoundEnabled({});
        audio().callback_isSoundEnabled({});
        audio().callback_setMusicEnabled({});
        audio().callback_isMusicEnabled({});
        audio().callback_getSoundVolume({});
        audio().callback_setSoundVolume({});
        audio().callback_getMusicVolume({});
        audio().callback_setMusicVolume({});
        audio().soundEnabled(true);
        audio().musicEnabled(true);
        for (const char* name : {"music_dir", "music_ext", "music_map"}) Macros::erase(name);
        engine::Audio::install(nullptr);
        // Runs whatever is still queued now, so that it does not turn up in the middle of the next
        // test.
        engine::MainQueue::shared().drain();
    }

    static AudioEngine& audio() { return AudioEngine::shared(); }
    // Asks the device, not the service, so that the two can be checked against each other.
    int music() const { return device_->musicId(); }

    // Not owned. It must point to the device that is installed at the moment, so a test that swaps
    // devices has to update it.
    engine::SilentAudioDevice* device_ = nullptr;
};

}  // namespace

TEST_F(AudioEngineTest, WithoutCallbacksEverythingIsEnabledAtTheDefaultVolumes) {
    EXPECT_TRUE(audio().isSoundEnabled());
    EXPECT_TRUE(audio().isMusicEnabled());
    EXPECT_FLOAT_EQ(audio().getSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.8f);

    audio().playMusic(kMap);
    int effect = audio().playEffect2(kClick);
    EXPECT_FLOAT_EQ(device_->volume(music()), 0.8f);
    EXPECT_FLOAT_EQ(device_->volume(effect), 0.5f);
    EXPECT_EQ(device_->path(effect), full(kClick)) << "the full path is played";
    EXPECT_TRUE(device_->isLooping(music())) << "music loops unless told otherwise";
    EXPECT_FALSE(device_->isLooping(effect));
}

TEST_F(AudioEngineTest, TheSameMusicKeepsPlayingAndAStoppedNameStaysCurrent) {
    audio().playMusic("##music_map##");
    EXPECT_EQ(audio().currentMusic(), kMap);
    int first = music();
    // The macro text above and kMap expand to the same name, so this counts as a repeat and the
    // track keeps its id instead of starting over.
    audio().playMusic(kMap);
    EXPECT_EQ(music(), first) << "one continuous track";
    EXPECT_EQ(device_->state(first), State::Playing);

    audio().stopMusic();
    EXPECT_EQ(audio().currentMusicId(), -1);
    // The stop ended the sound and dropped its id, but the name is still current. Another name has
    // to be requested in between before this track can start again, as kBattle does below.
    audio().playMusic(kMap);
    EXPECT_EQ(device_->soundCount(), 0u) << "the same name plays nothing after a stop";

    audio().playMusic(kBattle);
    audio().playMusic(kMap);
    EXPECT_EQ(device_->path(music()), full(kMap));
    EXPECT_EQ(device_->soundCount(), 1u) << "a new track replaces the old one";
}

TEST_F(AudioEngineTest, MusicWithoutAFileLeavesThePreviousTrackPlaying) {
    audio().playMusic(kMap);
    int playing = music();
    audio().playMusic("audio/music/none.mp3");
    // The name of the missing file becomes the current one, although the id still belongs to the
    // track that is playing.
    EXPECT_EQ(audio().currentMusic(), "audio/music/none.mp3");
    EXPECT_EQ(audio().currentMusicId(), playing);
    EXPECT_EQ(device_->state(playing), State::Playing);
    // No such macro is set, so the text leads to no file. The first call brings a changed name and
    // the second a repeated one, and neither may touch the running track.
    audio().playMusic("##music_missing##");
    audio().playMusic("##music_missing##");
    EXPECT_EQ(device_->state(playing), State::Playing);
    EXPECT_EQ(device_->soundCount(), 1u);
}

TEST_F(AudioEngineTest, DisabledSoundsStillPlayButSilently) {
    audio().soundEnabled(false);
    int effect = audio().playEffect(kClick, true, -1);
    // An id of -1 means that no sound was started. The disabled switch still yields a real sound
    // at volume 0, while the missing file below yields -1.
    ASSERT_NE(effect, -1);
    EXPECT_FLOAT_EQ(device_->volume(effect), 0);
    EXPECT_EQ(audio().playEffect("audio/sound/none.mp3"), -1);

    audio().musicEnabled(false);
    audio().playMusic(kMap);
    EXPECT_FLOAT_EQ(device_->volume(music()), 0);
    // The track was started while music was off, and switching it on raises that track from 0 to
    // the default 0.8.
    audio().musicEnabled(true);
    EXPECT_FLOAT_EQ(device_->volume(music()), 0.8f);
}

TEST_F(AudioEngineTest, FinishedSoundsAreForgottenOnTheMainThread) {
    // With a duration of 0 a sound that does not loop ends at once, but the news waits in the main
    // queue. Both effects are therefore still listed until the drain, which then removes the
    // single one and the unlooped music. The looping effect has no end of its own and needs
    // stopEffect.
    device_->setPlayDuration(0);
    int once = audio().playEffect(kClick);
    int looping = audio().playEffect(kClick, true);
    audio().playMusic(kMap, false);
    EXPECT_EQ(audio().playingEffects(), (std::vector<int>{once, looping}));
    engine::MainQueue::shared().drain();
    EXPECT_EQ(audio().playingEffects(), std::vector<int>{looping});
    EXPECT_EQ(audio().currentMusicId(), -1);

    audio().stopEffect(looping);
    EXPECT_TRUE(audio().playingEffects().empty());
    EXPECT_EQ(device_->state(looping), State::None);
}

TEST_F(AudioEngineTest, PausingEverythingSparesTheMusicAndResumingSparesPausedMusic) {
    audio().playMusic(kMap);
    int a = audio().playEffect(kClick);
    int b = audio().playEffect(kClick);
    audio().pauseAllEffects();
    EXPECT_EQ(device_->state(music()), State::Playing);
    EXPECT_EQ(device_->state(a), State::Paused);
    audio().resumeAllEffects();
    EXPECT_EQ(device_->state(a), State::Playing);

    // Going to the background and back, the way the application does it.
    audio().pauseAllEffects();
    audio().pauseBackgroundMusic();
    // The music was paused by a call of its own, so resuming the effects must not wake it; that
    // takes resumeBackgroundMusic.
    audio().resumeAllEffects();
    EXPECT_EQ(device_->state(music()), State::Paused);
    EXPECT_EQ(device_->state(b), State::Playing);
    audio().resumeBackgroundMusic();
    EXPECT_EQ(device_->state(music()), State::Playing);

    audio().pauseEffect(a);
    EXPECT_EQ(device_->state(a), State::Paused);
    audio().resumeEffect(a);
    EXPECT_EQ(device_->state(a), State::Playing);
    // Stopped effects leave the service's list and are unknown to the device afterwards, hence
    // State::None, while the music plays on.
    audio().stopAllEffects();
    EXPECT_TRUE(audio().playingEffects().empty());
    EXPECT_EQ(device_->state(b), State::None);
    EXPECT_EQ(device_->state(music()), State::Playing);
}

TEST_F(AudioEngineTest, SwitchesAndVolumesGoThroughTheCallbacks) {
    // The lambdas below act as a settings store: the setters log the call and keep the value, the
    // getters give it back. The log therefore shows what the service stores and in which order.
    std::vector<std::string> calls;
    bool soundOn = true, musicOn = true;
    float soundVolume = 1.0f, musicVolume = 0.3f;
    audio().callback_setSoundEnabled([&](bool on) {
        calls.push_back(on ? "sound on" : "sound off");
        soundOn = on;
    });
    audio().callback_isSoundEnabled([&] { return soundOn; });
    audio().callback_setMusicEnabled([&](bool on) {
        calls.push_back(on ? "music on" : "music off");
        musicOn = on;
    });
    audio().callback_isMusicEnabled([&] { return musicOn; });
    audio().callback_getSoundVolume([&] { return soundVolume; });
    audio().callback_setSoundVolume([&](float v) {
        calls.push_back("sound " + std::to_string(v));
        soundVolume = v;
    });
    audio().callback_getMusicVolume([&] { return musicVolume; });
    audio().callback_setMusicVolume([&](float v) {
        calls.push_back("music " + std::to_string(v));
        musicVolume = v;
    });

    int before = audio().playEffect(kClick, true);
    EXPECT_FLOAT_EQ(device_->volume(before), 1.0f) << "the stored volume until a switch stores 0.5";
    audio().playMusic(kMap);
    EXPECT_FLOAT_EQ(device_->volume(music()), 0.3f);

    audio().soundEnabled(false);
    EXPECT_FALSE(audio().isSoundEnabled());
    EXPECT_FLOAT_EQ(device_->volume(before), 0.5f)
        << "playing effects are set to 0.5, even when switched off";
    audio().musicEnabled(false);
    EXPECT_FLOAT_EQ(device_->volume(music()), 0);
    audio().musicEnabled(true);
    audio().setMusicVolume(3);
    EXPECT_FLOAT_EQ(device_->volume(music()), 1) << "the device clamps";
    audio().setSoundVolume(0.9f);

    // A switch gives two entries, the flag first and then a volume. For music that is 0 when off
    // and 0.8 when on, whatever was stored before, here 0.3. The 3 reaches the callback as given,
    // although the device plays it at 1. The six decimals come from std::to_string.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"sound off", "sound 0.500000", "music off", "music 0.000000",
                                        "music on", "music 0.800000", "music 3.000000", "sound 0.500000"}));
    EXPECT_FLOAT_EQ(audio().getSoundVolume(), 0.5f);
}

TEST_F(AudioEngineTest, AnotherDeviceStartsFromSilence) {
    audio().playMusic(kMap);
    audio().playEffect(kClick, true);
    auto replacement = std::make_unique<engine::SilentAudioDevice>();
    engine::SilentAudioDevice* device = replacement.get();
    engine::Audio::install(std::move(replacement));
    device_ = device;

    // The service still remembers ids from the old device that mean nothing to the new one, so it
    // has to let go of them without finding the sounds.
    audio().stopAllEffects();
    EXPECT_TRUE(audio().playingEffects().empty());
    // This name is already the current one, yet it has to start: the rule that a repeated name
    // plays nothing does not carry over to another device.
    audio().playMusic(kMap);
    EXPECT_EQ(device->soundCount(), 1u) << "the track plays again on the new device";
    EXPECT_EQ(device->path(music()), full(kMap));
}
