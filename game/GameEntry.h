#pragma once

// The entries the game library exports for the application that loads it. Their names are
// unmangled so that a host can find them with dlsym; the desktop host and the game both include
// this header, so the two sides cannot drift apart.
//
// Order of calls: deckguard_init once when the library is loaded; deckguard_install_host_bridge
// and deckguard_set_start_options before launch; the engine's view installed on the director;
// deckguard_launch once; then the host runs the director's mainLoop every frame and reports going
// to the background and back. Main thread only, except the native callbacks of native_callbacks.h.

class HostBridge;

extern "C" {

// Bits of the GL context the game draws into.
struct DeckguardContextAttributes {
    int red, green, blue, alpha, depth, stencil;
};

// What the command line asks of the game. level 0 and mode 0 mean "not asked"; modes are the
// game's numbering: 1 normal, 2 hard, 3 survival. scene: a scene description to show in place of
// the first screen, for previewing one; null or empty when not asked. The game copies it. watch:
// build that description again whenever a description file changes. seeded: seed is the seed of
// every random stream of the game, so that a run can be repeated; otherwise the launch takes one
// from the time. windowed: the run shows a window to a player, so time runs as they see it.
struct DeckguardStartOptions {
    int level;
    int mode;
    bool autoplay;
    const char* scene;
    bool watch;
    bool seeded;
    unsigned long long seed;
    bool windowed;
};

// Library initialisation: logs the entry and creates the one application object.
void deckguard_init(void);
DeckguardContextAttributes deckguard_context_attributes(void);
// Runs the launch sequence; true when the game is running.
bool deckguard_launch(void);
void deckguard_background(void);
void deckguard_foreground(void);
void deckguard_low_memory(void);
// The game owns the bridge from then on (it was made with new); null puts back the bridge that
// has no methods, destroying the installed one.
void deckguard_install_host_bridge(HostBridge* bridge);
void deckguard_set_start_options(const DeckguardStartOptions* options);
// What the run has to say for its summary line (a finished battle's result); "" when nothing.
const char* deckguard_run_summary(void);
}

// The exported names, for hosts that look the entries up at run time.
namespace game_entry {
inline constexpr const char* kInit = "deckguard_init";
inline constexpr const char* kContextAttributes = "deckguard_context_attributes";
inline constexpr const char* kLaunch = "deckguard_launch";
inline constexpr const char* kBackground = "deckguard_background";
inline constexpr const char* kForeground = "deckguard_foreground";
inline constexpr const char* kLowMemory = "deckguard_low_memory";
inline constexpr const char* kInstallHostBridge = "deckguard_install_host_bridge";
inline constexpr const char* kSetStartOptions = "deckguard_set_start_options";
inline constexpr const char* kRunSummary = "deckguard_run_summary";
// The native callbacks (native_callbacks.h) the host calls on any of its threads.
inline constexpr const char* kSetPhoneID = "nativeSetPhoneID";
inline constexpr const char* kVideoReady = "nativeVideoReady";
inline constexpr const char* kVideoEnd = "nativeVideoEnd";
}  // namespace game_entry
