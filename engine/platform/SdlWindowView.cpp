/*
 * Opens an SDL window with a GL context and turns SDL events into calls on the director's input
 * dispatcher. create() works in a fixed order: video, GL library, attributes, window, context,
 * renderer, and last the mouse emulator. Each pollEvents() drains SDL's queue; the mouse goes
 * through the emulator, real fingers get numbers of their own, and both meet in touches(), which
 * maps frame pixels to design units. The destructor and recreateContext() share the rule that GPU
 * work needs this window's context current.
 */
#include "engine/platform/SdlWindowView.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/GlesBackend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"

namespace engine {

namespace {
// SDL reads these attributes when the context is created, so each attempt sets all three again: ES
// 2.0 when gles is true, otherwise desktop 2.1. Null when the context cannot be made.
SDL_GLContext makeContext(SDL_Window* window, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 1);
    return SDL_GL_CreateContext(window);
}

InputDispatcher& input() {
    return Director::instance().getInputDispatcher();
}
}  // namespace

RefPtr<SdlWindowView> SdlWindowView::create(const Options& options) {
    return create(options, ContextBits{});
}

RefPtr<SdlWindowView> SdlWindowView::create(const Options& options, const ContextBits& bits) {
    // Touch screens give finger events; mouse events made up from them would be a second finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::format("view", "no window: %s", SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; the offscreen EGL view is the
    // way to render there, so those count as "no display" unless asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=dummy set, driver and request match and the window goes ahead; if SDL
    // picked dummy by itself, creation stops here.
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
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bits.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, bits.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, bits.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, bits.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The attributes above must be set before the window opens, since SDL picks its pixel format
    // then. The high-DPI flag is why frameSize() may exceed the window size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // From here an early return destroys the view, and its destructor closes whatever was opened.
    auto view = makeRef<SdlWindowView>();
    view->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!view->window_) {
        Log::format("view", "cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    // ES is tried first; gles_ records which kind succeeded so that recreateContext() asks for the
    // same one.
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
    view->renderer_->setRecreatedHandler(
        [] { input().dispatchCustomEvent(InputDispatcher::kRendererRecreatedEvent); });
    // The plain pointer is enough because the view owns the emulator; a counted reference here
    // would keep the view alive for ever.
    view->mouse_ = std::make_unique<MouseTouchEmulator>(
        [raw = view.get()](MouseTouchEmulator::Phase phase,
                           const std::vector<MouseTouchEmulator::Finger>& fingers) {
            raw->touches(phase, fingers);
        });
    // Needed before the first click, since the pinch finger is mirrored about the centre of this
    // size.
    view->mouse_->setFrameSize(view->frameSize());
    return view;
}

SdlWindowView::~SdlWindowView() {
    if (context_) {
        // The renderer frees its GPU objects in this context, so it must be current, and the
        // renderer must go before the context. The window goes last because the context was made
        // for it.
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

bool SdlWindowView::recreateContext() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_GLContext context = makeContext(window_, gles_);
    // Stored even when null, so that after a failure the destructor does not delete the old
    // context a second time.
    context_ = context;
    if (!context) {
        Log::format("view", "cannot recreate the GL context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context);
    renderer_->recreateGpuObjects();
    return true;
}

// Converts a whole batch before sending it, so the two fingers of a pinch arrive in one call.
void SdlWindowView::touches(MouseTouchEmulator::Phase phase,
                            const std::vector<MouseTouchEmulator::Finger>& fingers) {
    std::vector<InputDispatcher::TouchPoint> points;
    points.reserve(fingers.size());
    for (const auto& finger : fingers) {
        points.push_back({finger.id, Director::instance().convertFrameToDesign(finger.position)});
    }
    switch (phase) {
        case MouseTouchEmulator::Phase::Began:
            input().touchesBegan(points);
            break;
        case MouseTouchEmulator::Phase::Moved:
            input().touchesMoved(points);
            break;
        case MouseTouchEmulator::Phase::Ended:
            input().touchesEnded(points);
            break;
        case MouseTouchEmulator::Phase::Cancelled:
            input().touchesCancelled(points);
            break;
    }
}

// Handles all waiting events in one go. A quit request does not cut the loop short; it makes this
// call and every later one return false, as closed_ is never reset.
bool SdlWindowView::pollEvents() {
    // Window coordinates are points; the drawable may have more pixels (high-DPI).
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Size frame = frameSize();
    // A 1366 by 768 window with a 2732 by 1536 drawable turns point (100, 50) into pixel (200,
    // 100). The lower bound of 1 avoids dividing by zero.
    auto toFrame = [&](float x, float y) {
        return Vec2{x * frame.width / float(std::max(1, windowW)),
                    y * frame.height / float(std::max(1, windowH))};
    };
    // SDL gives finger positions as fractions of the window, so they are multiplied by the frame
    // size directly: (0.5, 0.25) in a 2000 by 1000 frame is (1000, 250).
    auto finger = [&](const SDL_TouchFingerEvent& event, MouseTouchEmulator::Phase phase) {
        auto [it, added] = fingers_.try_emplace(event.fingerId, nextFinger_);
        if (added) ++nextFinger_;
        if (!added && phase == MouseTouchEmulator::Phase::Began) return;
        touches(phase, {{it->second, {event.x * frame.width, event.y * frame.height}}});
        if (phase == MouseTouchEmulator::Phase::Ended || phase == MouseTouchEmulator::Phase::Cancelled) {
            fingers_.erase(it);
            // Numbering restarts only when no finger is left; if 2 lifts while 3 is held, the next
            // finger is 4, so a number in use is not given out again.
            if (fingers_.empty()) nextFinger_ = 2;
        }
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                // The minimized_ flag makes each handler run once per change, even if SDL repeats
                // the event. The mouse touch is cancelled before the handler runs, since the
                // release may never reach this window.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized_) {
                    minimized_ = true;
                    mouse_->cancel();
                    if (onMinimized_) onMinimized_();
                } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                            event.window.event == SDL_WINDOWEVENT_SHOWN) &&
                           minimized_) {
                    minimized_ = false;
                    if (onRestored_) onRestored_();
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    mouse_->setFrameSize(frame);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    mouse_->buttonDown(toFrame(float(event.button.x), float(event.button.y)),
                                       (SDL_GetModState() & KMOD_CTRL) != 0);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    mouse_->buttonUp(toFrame(float(event.button.x), float(event.button.y)));
                }
                break;
            case SDL_MOUSEMOTION: {
                Vec2 position = toFrame(float(event.motion.x), float(event.motion.y));
                mouse_->motion(position);
                input().mouseMoved(Director::instance().convertFrameToDesign(position));
                break;
            }
            case SDL_MOUSEWHEEL: {
                // SDL reports reversed (natural) scrolling as flipped; the sign turns the amounts
                // back, so 1 becomes -1.
                float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                input().mouseScrolled({sign * event.wheel.preciseX, sign * event.wheel.preciseY});
                break;
            }
            case SDL_FINGERDOWN:
                finger(event.tfinger, MouseTouchEmulator::Phase::Began);
                break;
            case SDL_FINGERMOTION:
                finger(event.tfinger, MouseTouchEmulator::Phase::Moved);
                break;
            case SDL_FINGERUP:
                finger(event.tfinger, MouseTouchEmulator::Phase::Ended);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyCode key = keyCodeFor(event.key.keysym.sym);
                // Auto-repeat is dropped, so holding a key gives one press and one release.
                if (key == KeyCode::None || event.key.repeat) break;
                if (event.type == SDL_KEYDOWN) {
                    input().keyPressed(key);
                } else {
                    input().keyReleased(key);
                }
                break;
            }
            default:
                break;
        }
    }
    return !closed_;
}

void SdlWindowView::swapBuffers() {
    SDL_GL_SwapWindow(window_);
}

void SdlWindowView::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

// The ranges rely on SDL numbering these keys in a row, and the F keys also on KeyCode listing F1
// to F12 in the same order: SDLK_F3 is two past SDLK_F1 and gives KeyCode::F1 plus 2.
KeyCode SdlWindowView::keyCodeFor(int sdlKey) {
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return letterKey(char('a' + (sdlKey - SDLK_a)));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return digitKey(sdlKey - SDLK_0);
    // SDL places keypad 0 after keypad 9, so the range starts at 1 and zero has its own case
    // below: SDLK_KP_3 gives 2 + 1 = 3.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9) return digitKey(sdlKey - SDLK_KP_1 + 1);
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (sdlKey - SDLK_F1));
    switch (sdlKey) {
        case SDLK_KP_0:
            return KeyCode::Digit0;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return KeyCode::Ctrl;
        case SDLK_LALT:
        case SDLK_RALT:
            return KeyCode::Alt;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        case SDLK_PLUS:
        // On many layouts plus is the shifted equals key; accepting both means Shift is not
        // needed.
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return KeyCode::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return KeyCode::Minus;
        default:
            return KeyCode::None;
    }
}

}  // namespace engine
