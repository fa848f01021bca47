#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/EglOffscreenView.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "support/TempDir.h"

namespace {

struct HostRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// The built host, run as a user would; its writable folder is a fresh one.
class HostRunTest : public testing::Test {
protected:
    // Without a display unless `environment` names one.
    HostRun run(const std::string& arguments, const std::string& environment = "") {
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + dir_.path() + "' " +
                              environment + " '" + DECKGUARD_HOST_EXECUTABLE + "' " + arguments + " 2>&1";
        HostRun result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
        int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    static bool alarming(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        for (const char* word : {"error", "fail", "cannot", "warning", "abort", "sanitizer"})
            if (text.find(word) != std::string::npos) return true;
        return false;
    }
    // The screenshot shows something: it exists and is not one flat colour.
    static void expectPicture(const std::string& path, int width, int height) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        engine::Image image = engine::Image::load(path);
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image.width(), width);
        EXPECT_EQ(image.height(), height);
        engine::Color4B first = image.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3) varied = !(image.pixel(x, y) == first);
        EXPECT_TRUE(varied) << path << " is a single colour";
    }
    static bool canDraw() { return engine::EglOffscreenView::isAvailable(); }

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
    if (!canDraw()) GTEST_SKIP() << "no offscreen GL here, so no picture to check";
    expectPicture(shot, 640, 360);
}

TEST_F(HostRunTest, WithoutADisplayTheDemoIsDrawnOffscreenAndSaysSo) {
    std::string shot = dir_ / "demo.png";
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
    HostRun result = run("--frames 10 --size 480x270 --screenshot " + shot,
                         "WAYLAND_DISPLAY=none SDL_VIDEODRIVER=offscreen");
    if (result.output.find("no window could be opened") != std::string::npos)
        GTEST_SKIP() << "no GL window on SDL's offscreen driver here";
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(alarming(result.output)) << result.output;
    EXPECT_EQ(result.output.find("ran 10 frames"), std::string::npos) << "a window run ends quietly";
    expectPicture(shot, 480, 270);
}

TEST_F(HostRunTest, StartOptionsTheGameCannotServeYetAreNamedOnce) {
    HostRun result = run("--headless --frames 2 --level 3 --mode hard --autoplay");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::size_t first = result.output.find("not available yet");
    ASSERT_NE(first, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("not available yet", first + 1), std::string::npos) << result.output;
}

TEST_F(HostRunTest, ASceneDescriptionIsPreviewedInPlaceOfTheFirstScreen) {
    // A layer becomes the screen; any other node is shown on an empty layer.
    for (const char* path : {"ini/dialogs/cards.xml", "ini/templates/button.xml"}) {
        std::string shot = dir_ / "preview.png";
        HostRun result = run(std::string("--headless --frames 3 --scene ") + path + " --screenshot " + shot);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find(std::string("scene \"") + path + "\""), std::string::npos)
            << result.output;
        if (canDraw()) expectPicture(shot, 1366, 768);
    }
    // A description that does not build stops the run, naming the file.
    HostRun missing = run("--headless --frames 3 --scene ini/no_such_screen.xml");
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("ini/no_such_screen.xml could not be built"), std::string::npos)
        << missing.output;
}

TEST_F(HostRunTest, BadCommandLinesStopBeforeAnythingStarts) {
    HostRun unknown = run("--frames 2 --speed 3");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("unknown option \"--speed\""), std::string::npos) << unknown.output;
    EXPECT_NE(unknown.output.find("--help"), std::string::npos) << unknown.output;

    HostRun missing = run("--headless --resources " + (dir_ / "no_such_pack"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("no content folder"), std::string::npos) << missing.output;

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
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return engine::FileUtils::shared().readText(path);
    };
    std::string first = shot(7, "a.png");
    ASSERT_FALSE(first.empty());
    // Compared as booleans: a failure would otherwise print two whole PNG files.
    EXPECT_TRUE(shot(7, "b.png") == first) << "the same seed, another picture";
    EXPECT_FALSE(shot(8, "c.png") == first) << "another seed, the same delays";
}
