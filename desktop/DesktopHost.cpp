#include "desktop/DesktopHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "desktop/DemoScene.h"
#include "desktop/DesktopHostBridge.h"
#include "desktop/FrameCapture.h"
#include "desktop/GameLibrary.h"
#include "desktop/ScriptedTaps.h"
#include "engine/audio/Audio.h"
#include "engine/platform/EglOffscreenView.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/resources/ContentFolder.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace {

engine::Director& director() {
    return engine::Director::instance();
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

DesktopHost::DesktopHost(HostOptions options, std::string gameDirectory)
    : options_(std::move(options)), gameDirectory_(std::move(gameDirectory)) {}

DesktopHost::~DesktopHost() = default;

int DesktopHost::run() {
    if (!options_.resources.empty()) {
        std::string error;
        std::optional<std::string> folder = engine::ContentFolder::resolve(options_.resources, error);
        if (!folder) {
            std::fprintf(stderr, "deckguard: %s\n", error.c_str());
            return 2;
        }
        engine::FileUtils::shared().setResourceRoot(*folder);
    }

    GameLibrary game;
    if (!options_.demo) {
        if (!game.open(gameDirectory_ + "/" + GameLibrary::kFileName)) {
            std::fprintf(stderr, "deckguard: cannot load the game: %s\n", game.error().c_str());
            return 1;
        }
        game.init();
    }
    // Before the game launches, so that its audio service plays every sound through it; closed
    // on every way out, before the statics it uses are gone.
    engine::Audio::install(engine::Audio::openSystemDevice());
    struct CloseAudio {
        ~CloseAudio() { engine::Audio::install(nullptr); }
    } closeAudio;
    openView(options_.demo ? DeckguardContextAttributes{8, 8, 8, 8, 24, 8} : game.contextAttributes());
    director().setView(capture_ ? capture_.get() : view_.get());

    if (options_.demo) {
        DemoScene* demo = DemoScene::create();
        if (!demo) {
            std::fprintf(stderr, "deckguard: the demo scene needs the sample content's images/demo.plist\n");
            return 1;
        }
        director().runWithScene(demo);
        if (window_) {
            window_->setOnMinimized([] { director().stopAnimation(); });
            window_->setOnRestored([] { director().startAnimation(); });
        }
    } else if (!startGame(game)) {
        std::fprintf(stderr, "deckguard: the game did not start\n");
        return 1;
    }
    loop();
    return finish(options_.demo ? nullptr : &game);
}

void DesktopHost::openView(const DeckguardContextAttributes& bits) {
    engine::Size size{float(options_.width), float(options_.height)};
    if (!options_.headless && hasDisplay()) {
        engine::SdlWindowView::Options window;
        window.width = options_.width;
        window.height = options_.height;
        window_ = engine::SdlWindowView::create(
            window, {bits.red, bits.green, bits.blue, bits.alpha, bits.depth, bits.stencil});
        if (window_) {
            drawing_ = Drawing::window;
            view_ = window_;
        } else {
            std::printf("deckguard: no window could be opened, drawing offscreen instead\n");
        }
    } else if (!options_.headless) {
        std::printf("deckguard: no display, drawing offscreen (as with --headless)\n");
    }
    if (!view_) {
        if (auto offscreen = engine::EglOffscreenView::create(size)) {
            drawing_ = Drawing::offscreen;
            view_ = offscreen;
        } else {
            drawing_ = Drawing::nothing;
            view_ = engine::makeRef<engine::HeadlessView>(size);
            std::printf("deckguard: no offscreen OpenGL ES here either, so nothing is drawn\n");
        }
    }
    if (!options_.screenshot.empty() && drawing_ != Drawing::nothing)
        capture_ = engine::makeRef<FrameCapture>(view_.get());
}

bool DesktopHost::startGame(GameLibrary& game) {
    DeckguardStartOptions start{
        options_.level, options_.mode, options_.autoplay, options_.scene.c_str(), options_.watch, false, 0,
        false};
    start.windowed = drawing_ == Drawing::window;
    start.seeded = options_.seed.has_value();
    start.seed = options_.seed.value_or(0);
    game.setStartOptions(&start);
    DesktopHostBridge::Settings settings;
    settings.rewardedVideo = options_.rewardedVideo;
    settings.recordFile = engine::FileUtils::shared().writablePath() + DesktopHostBridge::kRecordFileName;
    // Only a run in a window has someone to look at a browser.
    if (window_) settings.urlOpener = "xdg-open";
    auto bridge = std::make_unique<DesktopHostBridge>(
        DesktopHostBridge::NativeCallbacks{game.setPhoneID, game.videoReady, game.videoEnd}, settings);
    DesktopHostBridge& host = *bridge;
    game.installHostBridge(bridge.release());
    if (!game.launch()) return false;
    host.start();
    if (window_) {
        window_->setOnMinimized(game.background);
        window_->setOnRestored(game.foreground);
    }
    return true;
}

void DesktopHost::loop() {
    using Clock = std::chrono::steady_clock;
    const bool realTime = drawing_ == Drawing::window;
    const int headless = options_.autoplay && options_.level > 0 ? HostOptions::kDefaultAutoplayFrames
                                                                 : HostOptions::kDefaultHeadlessFrames;
    const int limit = options_.frames ? options_.frames : realTime ? 0 : headless;
    const ScriptedTaps taps(options_.taps);
    Clock::time_point previous = Clock::now();
    while (!director().isEnded() && (limit == 0 || framesRun_ < limit)) {
        taps.beforeFrame(framesRun_ + 1);
        // Until the window closes any frame may be the last.
        // An autoplay run ends when its level does, so any of its frames may be the last too.
        if (capture_) capture_->setArmed(limit == 0 || framesRun_ + 1 == limit || options_.autoplay);
        float interval = director().getAnimationInterval();
        float dt = interval;
        Clock::time_point start = Clock::now();
        if (realTime) {
            // A long stall (a dragged window, a debugger) must not become one giant game step.
            dt = std::clamp(std::chrono::duration<float>(start - previous).count(), 0.f, 0.25f);
            previous = start;
        }
        director().mainLoop(dt);
        ++framesRun_;
        // A game that ends the run itself leaves no running scene to name.
        if (engine::Scene* scene = director().getRunningScene()) lastScene_ = scene->getName();
        if (realTime) {
            // With vsync the swap already waited; without it (or while minimised) this keeps the pace.
            auto due =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(interval));
            std::this_thread::sleep_until(due);
        }
    }
}

int DesktopHost::finish(GameLibrary* game) {
    int code = 0;
    std::string shot;
    if (!options_.screenshot.empty()) {
        if (capture_ && capture_->savePng(options_.screenshot)) {
            shot = "; screenshot saved to " + options_.screenshot;
        } else {
            std::fprintf(stderr, "deckguard: no screenshot was saved to %s%s\n", options_.screenshot.c_str(),
                         drawing_ == Drawing::nothing ? " (nothing is drawn without OpenGL ES)" : "");
            code = 1;
        }
    }
    if (drawing_ != Drawing::window) {
        engine::Scene* scene = director().getRunningScene();
        std::string name = scene ? scene->getName() : lastScene_;
        if (name.empty()) name = "unnamed";
        std::string result = game && game->runSummary ? game->runSummary() : "";
        if (!result.empty()) result = ", " + result;
        std::printf("deckguard: ran %d frames %s at %dx%d, scene \"%s\"%s%s\n", framesRun_,
                    drawing_ == Drawing::offscreen ? "offscreen" : "without drawing", options_.width,
                    options_.height, name.c_str(), result.c_str(), shot.c_str());
    }
    // A phone sends the game to the background before it stops it; the game saves what it
    // batched then, so a change in the last frame is not lost.
    if (game && game->background) game->background();
    // Stops simulated videos while the game can still take their reports.
    if (game) game->installHostBridge(nullptr);
    director().end();
    director().mainLoop(0);
    // The window closes now, while the libraries it uses are all still there.
    director().setView(nullptr);
    capture_.reset();
    window_.reset();
    view_.reset();
    return code;
}
