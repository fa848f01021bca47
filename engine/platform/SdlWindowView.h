#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/MouseTouchEmulator.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/View.h"

struct SDL_Window;

namespace engine {

// A desktop window through SDL2 with an OpenGL ES 2 context, or, where the driver has none, a
// desktop GL 2.1 compatibility context (the GLES2 subset the renderer uses runs there unchanged).
// Vsync is asked for. The mouse stands in for fingers (see MouseTouchEmulator, Ctrl pinches).
class SdlWindowView : public View {
public:
    struct Options {
        std::string title = "Deckguard";
        int width = 1366;
        int height = 768;
        bool fullscreen = false;
        bool vsync = true;
    };
    // What the window reports besides touches, for whoever runs the frame loop.
    struct Handlers {
        std::function<void(MouseTouchEmulator::Phase, const std::vector<MouseTouchEmulator::Finger>&)> touches;
        // An SDL key code and whether it went down.
        std::function<void(int sdlKey, bool pressed)> key;
        // Wheel steps, y positive away from the user; the pointer in frame pixels.
        std::function<void(Vec2 amount, Vec2 pointer)> wheel;
        std::function<void(Vec2 pointer)> pointerMoved;
        std::function<void()> minimized;
        std::function<void()> restored;
    };

    // Null (and a log line) without a display or a usable GL context.
    static RefPtr<SdlWindowView> create(const Options& options);
    ~SdlWindowView() override;

    Size frameSize() const override;
    bool pollEvents() override;
    void swapBuffers() override;
    Renderer* renderer() override { return renderer_.get(); }

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    bool isMinimized() const { return minimized_; }
    bool isGles() const { return gles_; }

private:
    SdlWindowView() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool minimized_ = false;
    bool closed_ = false;
    Handlers handlers_;
    std::unique_ptr<MouseTouchEmulator> mouse_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
