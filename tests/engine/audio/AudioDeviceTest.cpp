/*
 * Checks the rules of the silent audio device, which plays nothing but keeps ids, states, volumes
 * and finish callbacks as a real one would. Time moves only through advance(), and finish
 * callbacks arrive only when the shared main queue is drained, so a test decides exactly when a
 * sound ends and when its callback runs. The last tests cover the Audio access point: which device
 * it serves, how another is installed, and the fallback when no output can be opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/MainQueue.h"

using engine::Audio;
using engine::AudioDevice;
using engine::SilentAudioDevice;
using State = AudioDevice::State;

namespace {

void drain() {
    engine::MainQueue::shared().drain();
}

// The main queue is shared by the whole process, so it is emptied before and after each test to
// keep ends posted by one test out of the next. The drain in TearDown runs while the device and
// the list are still alive, which the callbacks need because they capture the fixture.
class SilentAudioTest : public testing::Test {
protected:
    void SetUp() override { drain(); }
    void TearDown() override { drain(); }

    // Records finish callbacks in order.
    void watch(int id) {
        device_.onFinished(id, [this](int finished) { finished_.push_back(finished); });
    }

    SilentAudioDevice device_;
    std::vector<int> finished_;
};

TEST_F(SilentAudioTest, EverySoundGetsItsOwnIdStateAndVolume) {
    int music = device_.playMusic("audio/music/map.mp3", true, 0.8f);
    int a = device_.playEffect("audio/sound/Click.mp3", false, 0.5f);
    int b = device_.playEffect("audio/sound/Click.mp3", true, 0.5f);
    ASSERT_NE(music, AudioDevice::kInvalidId);
    // Ids rise in the order of the calls, and playing the same path twice gives two separate
    // sounds.
    EXPECT_LT(music, a);
    EXPECT_LT(a, b);
    EXPECT_EQ(device_.musicId(), music);
    EXPECT_EQ(device_.path(a), "audio/sound/Click.mp3");
    EXPECT_TRUE(device_.isLooping(b));
    EXPECT_FALSE(device_.isLooping(a));
    for (int id : {music, a, b}) EXPECT_EQ(device_.state(id), State::Playing);

    // Volumes are kept within 0 to 1: 7 becomes 1, -1 becomes 0 and infinity becomes 1. NaN has no
    // order, so an ordinary clamp could let it through; it has to end as 0.
    struct Case {
        float asked;
        float kept;
    };
    const Case volumes[] = {{0.25f, 0.25f},
                            {-1, 0},
                            {7, 1},
                            {1, 1},
                            {0, 0},
                            {std::numeric_limits<float>::quiet_NaN(), 0},
                            {std::numeric_limits<float>::infinity(), 1}};
    for (const Case& c : volumes) {
        device_.setVolume(b, c.asked);
        EXPECT_EQ(device_.volume(b), c.kept) << c.asked;
        // The volume passed when a sound starts goes through the same limits as setVolume().
        EXPECT_EQ(device_.volume(device_.playEffect("x.mp3", true, c.asked)), c.kept) << c.asked;
    }
    // An id that was never handed out reads as silent and without a state, not as an error.
    EXPECT_EQ(device_.volume(12345), 0);
    EXPECT_EQ(device_.state(AudioDevice::kInvalidId), State::None);
}

TEST_F(SilentAudioTest, PauseResumeAndStopFollowEachId) {
    int a = device_.playEffect("a.mp3", true, 1);
    int b = device_.playEffect("b.mp3", true, 1);
    device_.pause(a);
    EXPECT_EQ(device_.state(a), State::Paused);
    EXPECT_EQ(device_.state(b), State::Playing);
    // Pausing a paused sound and resuming a playing one change nothing.
    device_.pause(a);
    device_.resume(b);
    EXPECT_EQ(device_.state(a), State::Paused);
    EXPECT_EQ(device_.state(b), State::Playing);
    device_.resume(a);
    EXPECT_EQ(device_.state(a), State::Playing);
    device_.stop(a);
    EXPECT_EQ(device_.state(a), State::None);
    device_.resume(a);
    EXPECT_EQ(device_.state(a), State::None) << "a stopped id stays gone";
    // Calls on ids without a sound must neither fail nor create an entry, so only b is left to
    // count.
    for (int unknown : {AudioDevice::kInvalidId, 0, 999}) {
        device_.pause(unknown);
        device_.resume(unknown);
        device_.stop(unknown);
        device_.setVolume(unknown, 1);
    }
    EXPECT_EQ(device_.soundCount(), 1u);
}

TEST_F(SilentAudioTest, NewMusicReplacesTheTrackWithoutAFinish) {
    int first = device_.playMusic("one.mp3", true, 1);
    // The first track is watched to show that being replaced does not count as finishing.
    watch(first);
    int second = device_.playMusic("two.mp3", true, 1);
    EXPECT_EQ(device_.state(first), State::None);
    EXPECT_EQ(device_.musicId(), second);
    device_.stop(second);
    // Stopping the current track also clears the music id, not just the sound's state.
    EXPECT_EQ(device_.musicId(), AudioDevice::kInvalidId);
    drain();
    EXPECT_TRUE(finished_.empty());
}

TEST_F(SilentAudioTest, PauseAllAndResumeAllCoverMusicAndEffects) {
    int music = device_.playMusic("m.mp3", true, 1);
    int a = device_.playEffect("a.mp3", true, 1);
    int b = device_.playEffect("b.mp3", true, 1);
    // Paused on its own before pauseAll(); resumeAll() keeps no memory of that and resumes it with
    // the rest.
    device_.pause(b);
    device_.pauseAll();
    for (int id : {music, a, b}) EXPECT_EQ(device_.state(id), State::Paused);
    // The game's pauseAllEffects: pause everything, then let the music go on.
    device_.resume(music);
    device_.resumeAll();
    for (int id : {music, a, b}) EXPECT_EQ(device_.state(id), State::Playing) << "paused ones resume too";
    device_.stopAll();
    for (int id : {music, a, b}) EXPECT_EQ(device_.state(id), State::None);
    EXPECT_EQ(device_.musicId(), AudioDevice::kInvalidId);
    EXPECT_EQ(device_.soundCount(), 0u);
}

TEST_F(SilentAudioTest, OneShotsFinishAtTheNextDrainAndLoopsNever) {
    int once = device_.playEffect("a.mp3", false, 1);
    int loop = device_.playEffect("b.mp3", true, 1);
    int music = device_.playMusic("victory.mp3", false, 1);
    watch(once);
    watch(loop);
    device_.onFinished(music, [this](int id) {
        finished_.push_back(id);
        // Callbacks may start sounds again.
        device_.playMusic("map.mp3", true, 1);
    });
    // With the default duration a one-shot is due at the next drain, so a caller can still
    // register its callback after the play call has returned.
    EXPECT_TRUE(finished_.empty()) << "never inside the call";
    EXPECT_EQ(device_.state(once), State::Playing);
    drain();
    EXPECT_EQ(finished_, (std::vector<int>{once, music}));
    EXPECT_EQ(device_.state(once), State::None);
    EXPECT_EQ(device_.state(music), State::None);
    // The new track was started inside the ending track's callback. Ending the old one must not
    // clear the music id that the callback has just set.
    EXPECT_NE(device_.musicId(), music);
    EXPECT_EQ(device_.state(device_.musicId()), State::Playing);
    // A huge step of time, to show that loops do not run out and that the finished sounds are not
    // reported again.
    device_.advance(1e9);
    drain();
    drain();
    EXPECT_EQ(finished_.size(), 2u) << "each callback once, loops never";
    EXPECT_EQ(device_.state(loop), State::Playing);
}

TEST_F(SilentAudioTest, FinishNowEndsAtOnceAndCallsBackAtTheNextDrain) {
    // An infinite duration turns off the ending at the next drain, so even a one-shot lasts until
    // finishNow().
    device_.setPlayDuration(std::numeric_limits<double>::infinity());
    int loop = device_.playEffect("a.mp3", true, 1);
    int once = device_.playEffect("b.mp3", false, 1);
    watch(loop);
    watch(once);
    drain();
    device_.advance(1e9);
    drain();
    EXPECT_TRUE(finished_.empty()) << "an endless duration leaves it to the test";
    device_.finishNow(loop);
    EXPECT_EQ(device_.state(loop), State::None);
    EXPECT_TRUE(finished_.empty());
    drain();
    EXPECT_EQ(finished_, std::vector<int>{loop});
    // The id is already gone, so a second call queues nothing.
    device_.finishNow(loop);
    drain();
    EXPECT_EQ(finished_, std::vector<int>{loop}) << "only once";
}

TEST_F(SilentAudioTest, StoppedSoundsNeverCallBack) {
    int a = device_.playEffect("a.mp3", false, 1);
    int b = device_.playEffect("b.mp3", false, 1);
    int c = device_.playEffect("c.mp3", false, 1);
    watch(a);
    watch(b);
    watch(c);
    // Both ways of stopping come before the drain at which these one-shots would have ended, and
    // either one cancels the callback.
    device_.stop(a);
    device_.stopAll();
    drain();
    EXPECT_TRUE(finished_.empty());
}

TEST_F(SilentAudioTest, DurationPassesOnlyWhilePlaying) {
    // Playing time adds up to 0.5 + 0.4 = 0.9 s, short of the 1 s duration because the 5 s spent
    // paused do not count. The last 0.2 s brings it to 1.1 s and ends the sound.
    device_.setPlayDuration(1.0);
    int a = device_.playEffect("a.mp3", false, 1);
    watch(a);
    device_.advance(0.5);
    device_.pause(a);
    device_.advance(5);
    drain();
    EXPECT_EQ(device_.state(a), State::Paused);
    device_.resume(a);
    device_.advance(0.4);
    drain();
    EXPECT_EQ(device_.state(a), State::Playing);
    device_.advance(0.2);
    // advance() changes the state at once, while the callback still waits for the drain.
    EXPECT_EQ(device_.state(a), State::None);
    EXPECT_TRUE(finished_.empty());
    drain();
    EXPECT_EQ(finished_, std::vector<int>{a});
}

TEST_F(SilentAudioTest, AOneShotPausedBeforeItsDrainEndsAfterResuming) {
    int a = device_.playEffect("a.mp3", false, 1);
    watch(a);
    device_.pause(a);
    // This drain would normally end the one-shot; while paused it stays, and its end is due again
    // after resuming.
    drain();
    EXPECT_EQ(device_.state(a), State::Paused);
    device_.resume(a);
    drain();
    EXPECT_EQ(finished_, std::vector<int>{a});
}

TEST(SilentAudio, PendingEndsOfADeviceThatIsGoneAreDropped) {
    bool called = false;
    {
        // The device dies at the end of this block with the sound's end still outstanding. The
        // later drain must not reach into it or run its callback.
        SilentAudioDevice device;
        int id = device.playEffect("a.mp3", false, 1);
        device.onFinished(id, [&](int) { called = true; });
    }
    drain();
    EXPECT_FALSE(called);
}

TEST(Audio, ServesASilentDeviceUntilAnotherIsInstalled) {
    EXPECT_NE(dynamic_cast<SilentAudioDevice*>(&Audio::device()), nullptr);
    auto mine = std::make_unique<SilentAudioDevice>();
    AudioDevice* raw = mine.get();
    Audio::install(std::move(mine));
    EXPECT_EQ(&Audio::device(), raw);
    // Installing null puts a silent device in place, so device() has something to return in either
    // case.
    Audio::install(nullptr);
    EXPECT_NE(&Audio::device(), raw);
    EXPECT_NE(dynamic_cast<SilentAudioDevice*>(&Audio::device()), nullptr);
}

TEST(Audio, FallsBackToSilenceWithoutAnOutput) {
    // SDL finds no driver of this name, so opening the output fails. The variable is removed right
    // after the attempt to leave later tests unaffected.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::unique_ptr<AudioDevice> device = Audio::openSystemDevice();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioDevice*>(device.get()), nullptr);
    // The fallback hands out valid ids, so callers need no special case for a machine without
    // sound.
    EXPECT_NE(device->playEffect("a.mp3", false, 1), AudioDevice::kInvalidId);
}

}  // namespace
