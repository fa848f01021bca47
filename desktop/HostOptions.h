#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command line of the desktop host asks for.
struct HostOptions {
    static constexpr int kDefaultWidth = 1366;
    static constexpr int kDefaultHeight = 768;
    // Frames of a headless run that names no count.
    static constexpr int kDefaultHeadlessFrames = 120;
    // A headless autoplay ends when its level does; this only bounds a level that never ends.
    static constexpr int kDefaultAutoplayFrames = 200000;

    // A scripted press and release, for runs that check what a click does: the finger goes down
    // at (x, y) in frame pixels (origin top-left, as a mouse in the window) before frame `frame`
    // runs, and up before the next one. Frames count from 1.
    struct Tap {
        int x = 0;
        int y = 0;
        int frame = 1;
    };

    bool headless = false;
    // 0: until the window is closed (headless: kDefaultHeadlessFrames).
    int frames = 0;
    std::string screenshot;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    // Empty: the repository's resources/.
    std::string resources;
    // 0 for both: not asked. Modes: 1 normal, 2 hard, 3 survival.
    int level = 0;
    int mode = 0;
    bool autoplay = false;
    bool rewardedVideo = false;
    bool demo = false;
    // A scene description to show in place of the first screen; empty when not asked.
    std::string scene;
    // Build the scene description again whenever a description file changes.
    bool watch = false;
    // The seed of the game's random streams; empty: the game takes one from the time.
    std::optional<std::uint64_t> seed;
    std::vector<Tap> taps;
    bool help = false;

    // Reads the arguments after the program name; "--flag value" and "--flag=value" both work.
    // Nothing, with a message for the user in `error`, when an argument is wrong.
    static std::optional<HostOptions> parse(const std::vector<std::string_view>& arguments,
                                            std::string& error);
    static std::string usage(std::string_view program);
};
