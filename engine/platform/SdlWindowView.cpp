#include "engine/platform/SdlWindowView.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/GlesBackend.h"

namespace engine {

namespace {
SDL_GLContext makeContext(SDL_Window* window, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 1);
    return SDL_GL_CreateContext(window);
}
}  // namespace

RefPtr<SdlWindowView> SdlWindowView::create(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::format("view", "no window: %s", SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; the offscreen EGL view is the
    // way to render there, so those count as "no display" unless asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        Log::write("view", "no display for a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Loaded once for the process and never unloaded: a driver unloaded with its last window would
    // leave its allocations behind as leaks of an unknown module.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded) {
        Log::format("view", "no GL library: %s", SDL_GetError());
        return nullptr;
    }
    // The colour, depth and stencil sizes the game asks of its context.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    auto view = RefPtr<SdlWindowView>::adopt(new SdlWindowView);
    view->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!view->window_) {
        Log::format("view", "cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = makeContext(view->window_, true);
    view->gles_ = context != nullptr;
    if (!context) context = makeContext(view->window_, false);
    if (!context) {
        Log::format("view", "no GL context: %s", SDL_GetError());
        return nullptr;
    }
    view->context_ = context;
    SDL_GL_MakeCurrent(view->window_, context);
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::write("view", "vsync unavailable");
    view->renderer_ = std::make_unique<Renderer>(std::make_unique<GlesBackend>(0));
    view->mouse_ = std::make_unique<MouseTouchEmulator>(
        [raw = view.get()](MouseTouchEmulator::Phase phase, const std::vector<MouseTouchEmulator::Finger>& fingers) {
            if (raw->handlers_.touches) raw->handlers_.touches(phase, fingers);
        });
    view->mouse_->setFrameSize(view->frameSize());
    return view;
}

SdlWindowView::~SdlWindowView() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        renderer_.reset();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
}

Size SdlWindowView::frameSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {float(width), float(height)};
}

bool SdlWindowView::pollEvents() {
    // Window coordinates are points; the drawable may have more pixels (high-DPI).
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    Size frame = frameSize();
    auto toFrame = [&](int x, int y) {
        return Vec2{float(x) * frame.width / float(std::max(1, windowW)),
                    float(y) * frame.height / float(std::max(1, windowH))};
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized_) {
                    minimized_ = true;
                    mouse_->cancel();
                    if (handlers_.minimized) handlers_.minimized();
                } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                            event.window.event == SDL_WINDOWEVENT_SHOWN) && minimized_) {
                    minimized_ = false;
                    if (handlers_.restored) handlers_.restored();
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    mouse_->setFrameSize(frame);
                } else if (event.window.event == SDL_WINDOWEVENT_LEAVE && !(SDL_GetMouseState(nullptr, nullptr) &
                                                                           SDL_BUTTON_LMASK)) {
                    mouse_->cancel();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    mouse_->buttonDown(toFrame(event.button.x, event.button.y), (SDL_GetModState() & KMOD_CTRL) != 0);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) mouse_->buttonUp(toFrame(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION: {
                Vec2 position = toFrame(event.motion.x, event.motion.y);
                mouse_->motion(position);
                if (handlers_.pointerMoved) handlers_.pointerMoved(position);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                if (handlers_.wheel) {
                    handlers_.wheel({sign * event.wheel.preciseX, sign * event.wheel.preciseY}, toFrame(x, y));
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!event.key.repeat && handlers_.key) handlers_.key(event.key.keysym.sym, event.type == SDL_KEYDOWN);
                break;
            default: break;
        }
    }
    return !closed_;
}

void SdlWindowView::swapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
