/*
 * Plays real files through SDL_mixer, using SDL drivers that need no sound hardware. The fixture
 * opens the device on the dummy driver and writes a short and a long tone to a temporary
 * directory. Playback runs in real time, so tests drain the main queue until a callback has
 * arrived or a time limit has passed. The last test uses the disk driver instead and inspects the
 * samples that were written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/core/MainQueue.h"
#include "support/DrainUntil.h"
#include "support/TempDir.h"

using engine::AudioDevice;
using engine::SdlMixerAudioDevice;
using State = AudioDevice::State;
using testing_support::drainUntil;

namespace {

// A mono 16-bit PCM tone.
std::string wav(double seconds, int rate = 22050) {
    // The fraction is cut off: 0.05 s at 22050 Hz is 1102.5, so 1102 samples and 2204 bytes of
    // data.
    auto samples = std::uint32_t(seconds * rate);
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte
        // order.
        for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(char(v >> (8 * i)));
    };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. With 2204 data bytes the field holds 2240.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    // The format chunk has 16 bytes: format 1 (PCM), one channel, sample rate, bytes per second,
    // bytes per frame and bits per sample. With one 16-bit channel a frame is 2 bytes, hence rate
    // * 2.
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // A step of 0.125 radians per sample is about 439 Hz at 22050 Hz; the peak of 8000 stays well
    // inside the 16-bit range.
    for (std::uint32_t i = 0; i < samples; ++i) u16(std::uint16_t(std::int16_t(8000 * std::sin(i * 0.125))));
    return out;
}

// SDL's dummy driver consumes sound in real time without any hardware.
class SdlMixerTest : public testing::Test {
protected:
    void SetUp() override {
        // SDL reads the driver name when audio is opened, so it has to be set before open().
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device_ = SdlMixerAudioDevice::open();
        if (!device_) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
        shortTone_ = tmp_.write("short.wav", wav(0.05));
        longTone_ = tmp_.write("long.wav", wav(0.3));
    }
    void TearDown() override {
        // The device goes first, because the next test cannot open one while this one exists. The
        // drain then clears what it had left in the shared queue.
        device_.reset();
        engine::MainQueue::shared().drain();
        unsetenv("SDL_AUDIODRIVER");
    }

    testing_support::TempDir tmp_;
    std::unique_ptr<SdlMixerAudioDevice> device_;
    std::string shortTone_, longTone_;
};

TEST_F(SdlMixerTest, EffectsPlayOutAndCallBackOnTheMainThread) {
    std::vector<int> finished;
    std::thread::id where;
    int a = device_->playEffect(shortTone_, false, 0.5f);
    int b = device_->playEffect(shortTone_, false, 0.5f);
    ASSERT_NE(a, AudioDevice::kInvalidId);
    ASSERT_NE(b, AudioDevice::kInvalidId);
    for (int id : {a, b}) {
        device_->onFinished(id, [&](int done) {
            finished.push_back(done);
            where = std::this_thread::get_id();
        });
    }
    EXPECT_EQ(device_->state(a), State::Playing);
    // The callbacks run inside this drain, on the thread that calls it, and that is why the
    // captured locals need no lock.
    ASSERT_TRUE(drainUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(device_->state(a), State::None);
    EXPECT_EQ(device_->state(b), State::None);

    // Reused channels belong to the new sound only.
    int c = device_->playEffect(longTone_, false, 1);
    bool cFinished = false;
    device_->onFinished(c, [&](int) { cFinished = true; });
    ASSERT_TRUE(drainUntil([&] { return cFinished; }));
    // The longer sound may get a channel that a or b used. Its end must not run their callbacks a
    // second time.
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(SdlMixerTest, LoopsPauseResumeAndStopWithoutCallingBack) {
    bool called = false;
    int loop = device_->playEffect(shortTone_, true, 1);
    ASSERT_NE(loop, AudioDevice::kInvalidId);
    device_->onFinished(loop, [&](int) { called = true; });
    // The condition never holds, so this just drains for 200 ms, about four passes of the 0.05 s
    // tone. A loop must not report the end of a pass.
    drainUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(device_->state(loop), State::Playing);
    device_->pauseAll();
    EXPECT_EQ(device_->state(loop), State::Paused);
    device_->setVolume(loop, 0.1f);
    device_->resumeAll();
    EXPECT_EQ(device_->state(loop), State::Playing);
    device_->stop(loop);
    // Leaves time for a late finish callback to show up if stopping had queued one.
    drainUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_FALSE(called);
    EXPECT_EQ(device_->state(loop), State::None);
}

TEST_F(SdlMixerTest, UnplayableFilesGiveNoId) {
    // The name says MP3 but the content is plain text, so this fails in decoding, while the
    // missing files fail in opening.
    tmp_.write("noise.mp3", "this is not sound");
    EXPECT_EQ(device_->playEffect(tmp_ / "missing.wav", false, 1), AudioDevice::kInvalidId);
    EXPECT_EQ(device_->playEffect(tmp_ / "noise.mp3", false, 1), AudioDevice::kInvalidId);
    EXPECT_EQ(device_->playMusic(tmp_ / "missing.mp3", true, 1), AudioDevice::kInvalidId);
    EXPECT_EQ(device_->musicId(), AudioDevice::kInvalidId);
    // Fills the cache and drops the entry again, so the play call below has to load the file anew.
    device_->preload(shortTone_);
    device_->uncache(shortTone_);
    EXPECT_NE(device_->playEffect(shortTone_, false, 1), AudioDevice::kInvalidId)
        << "decoded again after uncache";
}

TEST_F(SdlMixerTest, Mp3MusicPlaysOnceAndFinishes) {
    // MP3 needs an encoder to make a sample; the repository ships none.
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
    std::string mp3 = tmp_ / "tune.mp3";
    // The / operator binds tighter than +, so the path is joined before the command string is put
    // together.
    std::string command = "lame --quiet " + tmp_ / "long.wav" + " " + mp3;
    ASSERT_EQ(std::system(command.c_str()), 0);

    int looping = device_->playMusic(mp3, true, 0.5f);
    ASSERT_NE(looping, AudioDevice::kInvalidId);
    EXPECT_EQ(device_->musicId(), looping);
    device_->pause(looping);
    EXPECT_EQ(device_->state(looping), State::Paused);
    device_->resume(looping);

    bool finished = false;
    int once = device_->playMusic(mp3, false, 0.5f);
    ASSERT_NE(once, AudioDevice::kInvalidId);
    EXPECT_EQ(device_->state(looping), State::None) << "replaced";
    device_->onFinished(once, [&](int id) { finished = id == once; });
    ASSERT_TRUE(drainUntil([&] { return finished; }));
    // A track that plays out clears the music id just as a stopped one does.
    EXPECT_EQ(device_->musicId(), AudioDevice::kInvalidId);
}

TEST_F(SdlMixerTest, OnlyOneMixerDeviceAtATime) {
    // The fixture already holds an open device, so a second open() gives null.
    EXPECT_EQ(SdlMixerAudioDevice::open(), nullptr);
}

// SDL's disk driver writes what the mixer plays to a file (here a buffer every 2 ms, far faster
// than real time): the sample pack's music is heard, not only counted.
TEST(SdlMixerOutput, TheSampleMusicReachesTheOutput) {
    testing_support::TempDir tmp;
    const std::string output = tmp / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    std::unique_ptr<SdlMixerAudioDevice> device = SdlMixerAudioDevice::open();
    // The settings are needed only while opening; they are removed even if that failed, so the
    // skip below leaves nothing behind.
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) unsetenv(name);
    if (!device) GTEST_SKIP() << "SDL's disk audio driver could not be opened";
    ASSERT_NE(device->playMusic(DECKGUARD_RESOURCES_DIR "/audio/music/mainmenu.mp3", true, 1),
              AudioDevice::kInvalidId);
    // A second of 16-bit stereo at 44.1 kHz.
    constexpr std::uintmax_t kSecond = 44100 * 4;
    std::error_code error;
    // On failure file_size() returns the largest possible value, which would pass the size check
    // alone. The error is therefore tested after the call has set it, and a file not yet created
    // just means waiting on.
    ASSERT_TRUE(drainUntil([&] { return std::filesystem::file_size(output, error) >= kSecond && !error; }));
    // Closing the device ends the writing before the file is read.
    device.reset();

    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    // The bound i + 2 keeps a lone last byte from being read as a sample. Channels are not told
    // apart, since only the overall peak matters.
    for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
        std::int16_t sample;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        peak = std::max(peak, std::abs(int(sample)));
    }
    EXPECT_GT(peak, 2000) << "the music is silent";
}

}  // namespace
