#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

class Config;

// Whether the window fills the screen: false at load; once the window exists, the stored choice.
extern bool g_isFullscreenMode;

// The spine of the game: the launch sequence that prepares search paths, configuration, services,
// the window and the design resolution and then shows the first scene, and the handlers for going
// to the background and back. Holds no per-instance state; the library's initialisation entry
// makes the one instance. Main thread only.
class GameApplication {
public:
    // What the host asks for on its command line; level and mode 0 mean "not asked".
    struct StartOptions {
        int level = 0;
        int mode = 0;
        bool autoplay = false;
        // A scene description shown in place of the first screen; empty when not asked.
        std::string scene;
        // Build it again whenever a description file changes.
        bool watch = false;
        // The seed of lrand48 and engine::Random; the time when not asked.
        std::optional<std::uint64_t> seed;
        // A window shows the run to a player (else it is headless).
        bool windowed = false;
    };

    // A resource root in front of the language folder in the search paths; empty by default.
    static std::string gamePath;

    // Runs the launch sequence, each step completing before the next; true when the first scene
    // is handed to the director.
    bool launch();
    void enterBackground();
    void enterForeground();

    // The steps of the launch, in the order they run.
    // Seeds the C library's 48-bit generator and engine::Random alike; returns the seed used.
    static std::uint64_t seedRandom(std::optional<std::uint64_t> seed);
    void registration();
    void registerCustomReaders();
    // The seams left to the application: editor scene files find images among the game's atlases,
    // and the message boxes and web addresses of descriptions go to the host.
    void linkServices();
    void configurePath();
    void applyConfigurations();
    // Battle units read their card levels and upgrade tracks from the catalogue.
    static void linkUnitsToCards();
    // The sound switches and volumes of the audio live in the user data.
    void linkSoundToUserData();
    void createWindow();
    void setDesignResolution();
    void loadXmlValues();
    void linkPlugins();

    // Fills the defaults the file did not set, defines the configuration macros and keeps the
    // shadow opacity of the scene stack.
    static void applyConfigurations(Config& config);
    // [""] expanded by the root, then by the language: each path p becomes p/dir (or dir when p
    // is empty) followed by p itself.
    static std::vector<std::string> searchPaths(std::string_view root, std::string_view language);
    // The design size for a frame: the height is 768 when byHeight, else the width is the frame's
    // clamped to 1024..1136; the frame's aspect ratio is kept.
    static engine::Size designSize(engine::Size frame, bool byHeight);

    static void setStartOptions(const StartOptions& options) { startOptions_ = options; }
    static const StartOptions& startOptions() { return startOptions_; }
    // The summary a finished battle leaves for the host's last line; "" when none finished.
    static std::string runSummary();

private:
    bool showFirstScene();
    // The battle the command line asks for, over the first screen, and its autoplayer.
    void startLevel();

    static StartOptions startOptions_;
};
