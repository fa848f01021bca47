/*
 * Runs the built host executable through a shell and judges it from outside: by its exit code, its
 * printed text, the screenshot it saves and the raw audio it writes. The fixture assembles the
 * command line, points the child's data folder at a temporary one and reads pictures and samples
 * back; a test picks the arguments, calls run and checks what came out. The environment passed to
 * run can override the fixture's defaults, which is how the audio tests send sound to a file and
 * the window test gets a display. Headless picture checks are skipped or left out where offscreen
 * GL is not available, while the checks on text and exit codes still count.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/EglOffscreenView.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "support/TempDir.h"

namespace {

struct HostRun {
    // Stays -1 when the pipe cannot be opened. Real exit codes are 0 to 255, so -1 never passes
    // for one.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// The built host, run as a user would; its writable folder is a fresh one.
class HostRunTest : public testing::Test {
protected:
    // Without a display, and with SDL's dummy sound output so that no run depends on (or sounds
    // through) the machine's sound card, unless `environment` says otherwise.
    // `directory`: where it starts (the tests' own folder when empty).
    HostRun run(const std::string& arguments, const std::string& environment = "",
                const std::string& directory = "") {
        // The cd is joined with && so that a folder that cannot be entered keeps the host from
        // starting. env applies its assignments from left to right, so `environment`, placed after
        // the defaults, wins: SDL_AUDIODRIVER=disk there replaces dummy. Paths quoted here must
        // not contain a single quote; `arguments` goes in unquoted for the shell to split into
        // words, so a path inside it must not contain spaces.
        std::string command = (directory.empty() ? "" : "cd '" + directory + "' && ") +
                              "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" +
                              dir_.path() + "' " + environment + " '" + DECKGUARD_HOST_EXECUTABLE + "' " +
                              arguments + " 2>&1";
        HostRun result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        // Reads until the host closes its output, before pclose: a child still writing into a pipe
        // nobody reads would block or be killed. Appending by count keeps zero bytes too.
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
        // pclose waits for the child and returns a wait status, not an exit code, so the code has
        // to be unpacked. A host killed by a signal gives -1 or the shell's 128 plus the signal
        // number, nonzero either way.
        int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    // Takes a copy because the text is lowercased before the search. Words match anywhere, so
    // "Failed" and "failure" both count through "fail", and so would a harmless "0 errors".
    static bool alarming(std::string text) {
        // The parameter is unsigned char because tolower is undefined for negative values, which
        // plain char can hold for non-ASCII bytes.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        for (const char* word : {"error", "fail", "cannot", "warning", "abort", "sanitizer"})
            if (text.find(word) != std::string::npos) return true;
        return false;
    }
    // The screenshot shows something: it exists and is not one flat colour.
    static void expectPicture(const std::string& path, int width, int height) {
        // A fatal assertion leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        engine::Image image = engine::Image::load(path);
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image.width(), width);
        EXPECT_EQ(image.height(), height);
        engine::Color4B first = image.pixel(0, 0);
        bool varied = false;
        // Looks at every third pixel in both directions and stops at the first that differs from
        // the corner: at most 214 x 120 pixels for a 640x360 picture. Detail that falls only on
        // skipped pixels goes unnoticed.
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3) varied = !(image.pixel(x, y) == first);
        EXPECT_TRUE(varied) << path << " is a single colour";
    }
    // Asked in the test's own process, and taken to hold for the host started on the same machine.
    static bool canDraw() { return engine::EglOffscreenView::isAvailable(); }

    // SDL's disk driver writes what the mixer plays to a file (16-bit stereo at 44.1 kHz, as the
    // host opens it), a buffer every 2 ms, far faster than real time, so that a short run hears a
    // whole click.
    std::string diskAudio(const std::string& file) const {
        // Meant for run's `environment` argument, where it overrides the dummy driver.
        return "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=2 SDL_DISKAUDIOFILE='" + file + "'";
    }
    // The left channel of such a file.
    static std::vector<int> leftSamples(const std::string& file) {
        // A file that cannot be opened reads as empty and gives no samples, so callers that expect
        // silence must check for emptiness first.
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int> left;
        // A stereo frame is four bytes, the left sample in the first two. An incomplete frame at
        // the end is dropped: 10 bytes give two samples.
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            std::int16_t sample;
            // Copied rather than cast, since the byte buffer promises no alignment for 16-bit
            // values. The bytes are taken in the machine's own order.
            std::memcpy(&sample, bytes.data() + i, sizeof sample);
            left.push_back(sample);
        }
        return left;
    }
    static int peak(const std::vector<int>& samples) {
        // An empty list also peaks at 0. The samples are held as int, so the absolute value of
        // -32768 fits.
        int loudest = 0;
        for (int sample : samples) loudest = std::max(loudest, std::abs(sample));
        return loudest;
    }
    // The pitch of the loud part, from its sign changes.
    static double pitch(const std::vector<int>& samples, int threshold) {
        auto loud = [&](int sample) { return std::abs(sample) >= threshold; };
        auto first = std::find_if(samples.begin(), samples.end(), loud);
        // base() of the reverse iterator points one past the last loud sample, so [first, last)
        // runs from the first loud sample through the last. With nothing loud, first is the end
        // and last the beginning, and the pitch is 0.
        auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        if (first >= last) return 0;
        int changes = 0;
        // Zero counts as positive. A wave changes sign twice per period: 176 changes over 4410
        // samples, a tenth of a second, give 176 / 2 / 0.1 = 880 Hz.
        for (auto it = first + 1; it != last; ++it) changes += (*it < 0) != (*(it - 1) < 0);
        return changes / 2.0 / (double(last - first) / 44100);
    }
    // A content folder that is the sample pack except for the given files.
    std::string packWith(const std::vector<std::pair<std::string, std::string>>& replaced) const {
        namespace fs = std::filesystem;
        const fs::path pack = dir_ / "pack";
        // Has to be an absolute path: the links store it as written, and a relative one would be
        // looked up from the link's own folder.
        const fs::path source = DECKGUARD_RESOURCES_DIR;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            if (entry.is_directory()) continue;
            fs::path target = pack / fs::relative(entry.path(), source);
            fs::create_directories(target.parent_path());
            // Throws if the link already exists, so this can be called once per test folder.
            fs::create_symlink(entry.path(), target);
        }
        for (const auto& [name, bytes] : replaced) {
            // The link must go before the write: opening it for output would follow it and
            // overwrite the file in the real sample pack.
            fs::remove(pack / name);
            // The temporary stream closes at the end of the statement, so the bytes are on disk
            // before a host is started on the pack.
            std::ofstream(pack / name, std::ios::binary) << bytes;
        }
        return pack.string();
    }

    // Every run within one test shares this folder, both as the host's data home and for the files
    // the test reads back.
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(HostRunTest, TheGameRunsHeadlessThroughItsLaunchAndSavesTheLastFrame) {
    std::string shot = dir_ / "game.png";
    HostRun result = run("--headless --frames 5 --size 640x360 --screenshot " + shot);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(alarming(result.output)) << result.output;
    EXPECT_NE(result.output.find("ran 5 frames"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("first_scene"), std::string::npos) << result.output;
    // Skipping comes last so that the exit code and the text are checked on machines without GL as
    // well.
    if (!canDraw()) GTEST_SKIP() << "no offscreen GL here, so no picture to check";
    expectPicture(shot, 640, 360);
}

TEST_F(HostRunTest, WithoutADisplayTheDemoIsDrawnOffscreenAndSaysSo) {
    std::string shot = dir_ / "demo.png";
    // No --headless here: run has removed both display variables, and the host has to fall back by
    // itself. The picture is expected at 1366x768 because no --size is given.
    HostRun result = run("--demo --frames 3 --screenshot " + shot);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(alarming(result.output)) << result.output;
    EXPECT_NE(result.output.find("no display"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("scene \"demo\""), std::string::npos) << result.output;
    if (!canDraw()) GTEST_SKIP() << "no offscreen GL here, so no picture to check";
    expectPicture(shot, 1366, 768);
}

TEST_F(HostRunTest, AWindowRunsInRealTimeAndItsLastFrameIsSavedBeforeTheSwap) {
    // SDL's offscreen video driver, asked for by name, stands in for a display.
    std::string shot = dir_ / "window.png";
    // Setting WAYLAND_DISPLAY again undoes its removal by run, so the host does not take the
    // no-display path; the video driver is named outright, so no such display has to exist.
    HostRun result = run("--frames 10 --size 480x270 --screenshot " + shot,
                         "WAYLAND_DISPLAY=none SDL_VIDEODRIVER=offscreen");
    // Asks the host's own output rather than canDraw, because a GL window and an offscreen EGL
    // view are separate abilities. It has to precede the exit code check, which would otherwise
    // fail on such machines.
    if (result.output.find("no window could be opened") != std::string::npos)
        GTEST_SKIP() << "no GL window on SDL's offscreen driver here";
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(alarming(result.output)) << result.output;
    EXPECT_EQ(result.output.find("ran 10 frames"), std::string::npos) << "a window run ends quietly";
    expectPicture(shot, 480, 270);
}

// The autoplayer plays the first level headless to its end; the run stops by itself and its
// summary names the battle's result.
TEST_F(HostRunTest, AHeadlessAutoplayOfTheFirstLevelEndsWithItsWonBattle) {
    // No frame count is given, so the end of the battle has to stop the run. The fixed seed keeps
    // the outcome repeatable.
    HostRun result = run("--headless --level 1 --autoplay --seed 1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("battle won: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("waves passed 5"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("ran 200000 frames"), std::string::npos) << result.output;
}

TEST_F(HostRunTest, ALevelOpensItsBattleAndALevelWithoutAMapKeepsTheFirstScreen) {
    HostRun battle = run("--headless --frames 3 --level 2");
    EXPECT_NE(battle.output.find("scene \"gameScene\""), std::string::npos) << battle.output;
    // A missing map is reported but is no failure: the exit code stays 0 and the first screen is
    // shown.
    HostRun missing = run("--headless --frames 3 --level 3 --mode hard");
    EXPECT_EQ(missing.exitCode, 0) << missing.output;
    EXPECT_NE(missing.output.find("level 3 has no hard map"), std::string::npos) << missing.output;
    EXPECT_NE(missing.output.find("scene \"first_scene\""), std::string::npos) << missing.output;
}

TEST_F(HostRunTest, ASceneDescriptionIsPreviewedInPlaceOfTheFirstScreen) {
    // A layer becomes the screen; any other node is shown on an empty layer.
    for (const char* path : {"ini/dialogs/cards.xml", "ini/templates/button.xml"}) {
        std::string shot = dir_ / "preview.png";
        HostRun result = run(std::string("--headless --frames 3 --scene ") + path + " --screenshot " + shot);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find(std::string("scene \"") + path + "\""), std::string::npos)
            << result.output;
        // A plain condition instead of a skip, so that the second description and the failing one
        // below are still tried without GL.
        if (canDraw()) expectPicture(shot, 1366, 768);
    }
    // A description that does not build stops the run, naming the file.
    HostRun missing = run("--headless --frames 3 --scene ini/no_such_screen.xml");
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("ini/no_such_screen.xml could not be built"), std::string::npos)
        << missing.output;
}

TEST_F(HostRunTest, BadCommandLinesStopBeforeAnythingStarts) {
    // Refused command lines exit with 2, which sets them apart from a run that ended normally with
    // 0.
    HostRun unknown = run("--frames 2 --speed 3");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("unknown option \"--speed\""), std::string::npos) << unknown.output;
    EXPECT_NE(unknown.output.find("--help"), std::string::npos) << unknown.output;

    HostRun missing = run("--headless --resources " + (dir_ / "no_such_pack"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("no content folder"), std::string::npos) << missing.output;
    // Starts inside the sample pack, where images exists but is not a pack itself, so this reaches
    // the check on the contents and not the one for a missing folder.
    HostRun notContent = run("--headless --resources images", "", DECKGUARD_RESOURCES_DIR);
    EXPECT_EQ(notContent.exitCode, 2);
    EXPECT_NE(notContent.output.find("holds no ini/ folder"), std::string::npos) << notContent.output;

    HostRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: deckguard"), std::string::npos) << help.output;
}

// The first screen's animations draw random delays: a seed repeats them frame for frame.
TEST_F(HostRunTest, ASeedRepeatsTheRunPictureForPicture) {
    if (!canDraw()) GTEST_SKIP() << "no offscreen GL here, so no picture to compare";
    auto shot = [this](int seed, const std::string& name) {
        std::string path = dir_ / name;
        HostRun result = run("--headless --frames 600 --size 320x180 --seed " + std::to_string(seed) +
                             " --screenshot " + path);
        // Not ASSERT: a fatal assertion needs a function returning void, and this lambda returns
        // the file's bytes.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return engine::FileUtils::shared().readText(path);
    };
    std::string first = shot(7, "a.png");
    // Two unreadable pictures would compare equal, so the first must hold something before the
    // comparison means anything.
    ASSERT_FALSE(first.empty());
    // Compared as booleans: a failure would otherwise print two whole PNG files.
    EXPECT_TRUE(shot(7, "b.png") == first) << "the same seed, another picture";
    // Shows that the seed reaches the picture at all; without this, a host that drew nothing at
    // random would pass the check above.
    EXPECT_FALSE(shot(8, "c.png") == first) << "another seed, the same delays";
}

TEST_F(HostRunTest, AClickedButtonIsHeardThroughTheMixer) {
    // The Play button sits in the middle of the first screen and clicks with the button sound,
    // an 880 Hz blip; nothing else sounds on that screen.
    const std::string clicked = dir_ / "clicked.raw", quiet = dir_ / "quiet.raw";
    HostRun click = run("--headless --size 640x360 --frames 120 --tap 320x180@10", diskAudio(clicked));
    ASSERT_EQ(click.exitCode, 0) << click.output;
    EXPECT_FALSE(alarming(click.output)) << click.output;
    // The same run without the tap is the control: sound in both files would not come from the
    // click.
    HostRun none = run("--headless --size 640x360 --frames 120", diskAudio(quiet));
    ASSERT_EQ(none.exitCode, 0) << none.output;

    std::vector<int> heard = leftSamples(clicked);
    ASSERT_FALSE(heard.empty()) << "the disk driver wrote nothing: " << click.output;
    EXPECT_GT(peak(heard), 2000) << "the click is silent";
    // Samples quieter than 500 at either end are left out of the measured stretch, so silence
    // around the click does not lower the result. 820 to 940 Hz passes.
    EXPECT_NEAR(pitch(heard, 500), 880, 60);
    std::vector<int> silence = leftSamples(quiet);
    // Needed because the peak of an empty recording is 0 as well.
    ASSERT_FALSE(silence.empty()) << none.output;
    EXPECT_EQ(peak(silence), 0) << "something sounded without a click";
}

TEST_F(HostRunTest, ASoundFileThatIsNotAudioIsRefusedWithALogLine) {
    const std::string pack = packWith({{"audio/sound/button.mp3", "this is not sound\n"}});
    const std::string output = dir_ / "out.raw";
    // alarming is not used on this output, as the expected "cannot play" contains one of its
    // words.
    HostRun result =
        run("--headless --size 640x360 --frames 120 --tap 320x180@10 --resources " + pack, diskAudio(output));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::size_t line = result.output.find("cannot play");
    ASSERT_NE(line, std::string::npos) << result.output;
    // Searching from the message onwards makes sure that the file name follows it, not just that
    // it appears somewhere earlier.
    EXPECT_NE(result.output.find("button.mp3", line), std::string::npos) << result.output;
    EXPECT_EQ(peak(leftSamples(output)), 0);
}

TEST_F(HostRunTest, WithoutAnAudioOutputTheGamePlaysSilentlyAndSaysSoOnce) {
    // The tap is at the middle of the default 1366x768 screen, so a sound is asked for after the
    // output has failed to open, and the notice must still appear only once.
    HostRun result = run("--headless --frames 20 --tap 683x384@10", "SDL_AUDIODRIVER=no-such-driver");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::size_t first = result.output.find("playing silently");
    ASSERT_NE(first, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("playing silently", first + 1), std::string::npos) << result.output;
}

TEST_F(HostRunTest, AContentFolderNamedRelativeToWhereTheHostStartsWorksAsItsFullPath) {
    const std::filesystem::path pack = DECKGUARD_RESOURCES_DIR;
    std::string shot = dir_ / "relative.png";
    // Only the folder's last name is passed, with the host started in its parent, so the path
    // resolves only against the starting folder.
    HostRun result = run("--headless --frames 3 --size 640x360 --resources " + pack.filename().string() +
                             " --screenshot " + shot,
                         "", pack.parent_path().string());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(alarming(result.output)) << result.output;
    EXPECT_EQ(result.output.find("cannot"), std::string::npos) << result.output;
    if (canDraw()) expectPicture(shot, 640, 360);
}
