#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/MouseTouchEmulator.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/KeyCode.h"
#include "engine/runtime/View.h"

struct SDL_Window;

namespace engine {

// A desktop window through SDL2 with an OpenGL ES 2 context, or, where the driver has none, a
// desktop GL 2.1 compatibility context (the GLES2 subset the renderer uses runs there unchanged).
// Vsync is asked for.
//
// pollEvents() hands input to the director's input dispatcher, in design units: the mouse stands
// in for fingers (see MouseTouchEmulator; Ctrl + drag pinches), touch screens give real fingers,
// keys map to KeyCode (escape and the platform back key are both KeyCode::Back), the wheel scrolls.
class SdlWindowView : public View {
public:
    struct Options {
        std::string title = "Deckguard";
        int width = 1366;
        int height = 768;
        bool fullscreen = false;
        bool vsync = true;
    };
    // Bit depths of the GL context's frame buffer.
    struct ContextBits {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };

    // Null (and a log line) without a display or a usable GL context.
    static RefPtr<SdlWindowView> create(const Options& options);
    static RefPtr<SdlWindowView> create(const Options& options, const ContextBits& bits);
    ~SdlWindowView() override;

    Size frameSize() const override;
    bool pollEvents() override;
    void swapBuffers() override;
    void setTitle(const std::string& title) override;
    Renderer* renderer() override { return renderer_.get(); }

    // The host's background / foreground steps run from these.
    void setOnMinimized(std::function<void()> handler) { onMinimized_ = std::move(handler); }
    void setOnRestored(std::function<void()> handler) { onRestored_ = std::move(handler); }
    bool isMinimized() const { return minimized_; }
    bool isGles() const { return gles_; }

    // Replaces a lost GL context with a new one; the renderer rebuilds what it had on the GPU and
    // the custom event "event_renderer_recreated" goes out. False when no new context can be made.
    bool recreateContext();

    // KeyCode::None for keys the game does not know.
    static KeyCode keyCodeFor(int sdlKey);

private:
    // Made only by its loading function, which may fail.
    SdlWindowView() = default;
    template <class T, class... Args>
    friend RefPtr<T> makeRef(Args&&...);
    void touches(MouseTouchEmulator::Phase phase, const std::vector<MouseTouchEmulator::Finger>& fingers);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool minimized_ = false;
    bool closed_ = false;
    std::function<void()> onMinimized_;
    std::function<void()> onRestored_;
    std::unique_ptr<MouseTouchEmulator> mouse_;
    // Touch-screen fingers by SDL id; ids 0 and 1 belong to the mouse.
    std::unordered_map<long long, int> fingers_;
    int nextFinger_ = 2;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
