/*
 * Forwards the host's C calls to a single GameApplication, which deckguard_init makes and a
 * function-local static then owns. Launch, background and foreground look for it first, so a call
 * that comes before init is refused or ignored. Start options go to static storage instead and
 * need no application.
 */
#include "game/GameEntry.h"

#include <memory>

#include "engine/core/Log.h"
#include "game/GameApplication.h"
#include "host/HostBridge.h"

namespace {

std::unique_ptr<GameApplication>& application() {
    static std::unique_ptr<GameApplication> app;
    return app;
}

}  // namespace

extern "C" void deckguard_init(void) {
    engine::Log::write("main", "deckguard_init: creating the application");
    // A repeated init keeps the instance already made.
    if (!application()) application() = std::make_unique<GameApplication>();
}

extern "C" DeckguardContextAttributes deckguard_context_attributes(void) {
    return {8, 8, 8, 8, 24, 8};
}

extern "C" bool deckguard_launch(void) {
    if (!application()) {
        engine::Log::write("main", "deckguard_launch before deckguard_init: nothing to launch");
        return false;
    }
    return application()->launch();
}

extern "C" void deckguard_background(void) {
    if (application()) application()->enterBackground();
}

extern "C" void deckguard_foreground(void) {
    if (application()) application()->enterForeground();
}

// Nothing is cached that could be given back.
extern "C" void deckguard_low_memory(void) {}

extern "C" void deckguard_install_host_bridge(HostBridge* bridge) {
    // The raw pointer is owned from this line on, so the host must not delete it; null becomes an
    // empty unique_ptr.
    HostBridge::install(std::unique_ptr<HostBridge>(bridge));
}

extern "C" void deckguard_set_start_options(const DeckguardStartOptions* options) {
    if (!options) return;
    GameApplication::StartOptions start;
    start.level = options->level;
    start.mode = options->mode;
    start.autoplay = options->autoplay;
    // A std::string cannot be built from null, so null becomes empty text.
    start.scene = options->scene ? options->scene : "";
    start.watch = options->watch;
    // Left unset when not seeded, which keeps 0 usable as a real seed.
    if (options->seeded) start.seed = std::uint64_t(options->seed);
    start.windowed = options->windowed;
    GameApplication::setStartOptions(start);
}

extern "C" const char* deckguard_run_summary(void) {
    // Static so that the pointer outlives the return; the next call overwrites the text.
    static std::string summary;
    summary = GameApplication::runSummary();
    return summary.c_str();
}
