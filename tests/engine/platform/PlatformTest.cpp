/*
 * Checks how desktop input and windowing reach the engine: mouse actions become fingers, SDL
 * events become touches, key presses and window callbacks, and SDL key symbols become the engine's
 * codes. The window tests push made-up events into SDL's queue; pollEvents() takes them out and,
 * with the view set on the director, listeners receive them in design coordinates. They need a GL
 * context from SDL's offscreen driver and are skipped where there is none. The director is a
 * single shared instance, so it is reset before and after use.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/MouseTouchEmulator.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/runtime/KeyboardListener.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchListener.h"

using namespace engine;

namespace {

struct Recorded {
    MouseTouchEmulator::Phase phase;
    // A copy, since the callback receives the fingers by reference and the checks come later.
    std::vector<MouseTouchEmulator::Finger> fingers;
};

}  // namespace

TEST(MouseTouchEmulator, LeftButtonIsOneFingerAndTheModifierAddsAMirroredSecond) {
    std::vector<Recorded> events;
    MouseTouchEmulator mouse([&](MouseTouchEmulator::Phase phase, const auto& fingers) {
        events.push_back({phase, fingers});
    });
    mouse.setFrameSize({200, 100});
    mouse.motion({5, 5});
    EXPECT_TRUE(events.empty()) << "moving without a button touches nothing";

    // Traced: the press gives Began, the motion to the same point gives nothing, the motion to
    // (15, 20) gives Moved, and the release at (30, 20) gives a Moved to that point and then
    // Ended.
    mouse.buttonDown({10, 20}, false);
    mouse.motion({10, 20});
    mouse.motion({15, 20});
    mouse.buttonUp({30, 20});
    ASSERT_EQ(events.size(), 4u) << "began, moved, moved to the release point, ended";
    EXPECT_EQ(events[0].phase, MouseTouchEmulator::Phase::Began);
    EXPECT_EQ(events[2].fingers[0].position, (Vec2{30, 20}));
    EXPECT_EQ(events[3].phase, MouseTouchEmulator::Phase::Ended);
    ASSERT_EQ(events[3].fingers.size(), 1u);

    events.clear();
    // With the modifier held, a second finger with id 1 mirrors the first about the frame's
    // centre: 2 * 100 - 40 = 160, and y stays at 50. This depends on the frame size set above.
    mouse.buttonDown({60, 50}, true);
    mouse.motion({40, 50});
    mouse.cancel();
    ASSERT_EQ(events.size(), 3u);
    ASSERT_EQ(events[1].fingers.size(), 2u);
    EXPECT_EQ(events[1].fingers[1].id, 1);
    EXPECT_EQ(events[1].fingers[1].position, (Vec2{160, 50})) << "mirrored about the centre (100, 50)";
    EXPECT_EQ(events[2].phase, MouseTouchEmulator::Phase::Cancelled);
    EXPECT_FALSE(mouse.isTouching());
}

namespace {

// A window on SDL's own offscreen driver (standing in for a display) shown by the director.
class SdlWindowViewTest : public testing::Test {
protected:
    void SetUp() override {
        // SDL reads this when its video system starts, so it must be set before the view is
        // created. It is removed afterwards so that later code sees the normal environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::Sink old = Log::setSink([](std::string_view, std::string_view) {});
        view_ = SdlWindowView::create({"test", 320, 200, false, false});
        Log::setSink(old);
        unsetenv("SDL_VIDEODRIVER");
        // A skip leaves SetUp() here and bypasses the test body, but TearDown() still runs, so it
        // has to cope with a null view.
        if (!view_) GTEST_SKIP() << "SDL has no GL context on its offscreen driver here";
        Director::instance().reset();
        Director::instance().setView(view_.get());
        // Half the window's 320x200 in both directions, so one design unit spans two window
        // pixels.
        Director::instance().setDesignResolutionSize(160, 100);
    }
    void TearDown() override {
        // The director was given a raw pointer, so it is reset while the view still exists.
        Director::instance().reset();
        view_.reset();
    }
    // Takes the event by value because SDL wants a non-const pointer; SDL copies it into its
    // queue. A return of 1 means the event was queued, not filtered out or failed.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static SDL_Event mouseButton(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode code) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        return event;
    }

    RefPtr<SdlWindowView> view_;
};

}  // namespace

TEST_F(SdlWindowViewTest, DrawsAFrameAndRebuildsALostContext) {
    EXPECT_EQ(view_->frameSize(), (Size{320, 200}));
    Renderer& renderer = *view_->renderer();
    int recreated = 0;
    Director::instance().getInputDispatcher().addCustomEventListener("event_renderer_recreated",
                                                                     [&](void*) { ++recreated; });
    // The same drawing runs before and after the context is rebuilt. The `renderer` reference is
    // taken once, so the rebuild must keep that Renderer object alive and usable.
    for (int pass = 0; pass < 2; ++pass) {
        renderer.beginFrame({160, 100}, {0, 0, 320, 200}, view_->frameSize());
        renderer.drawQuad(Renderer::makeQuad({}, {0, 0, 10, 10}, {255, 0, 0, 255}), {});
        renderer.endFrame();
        view_->swapBuffers();
        EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1u);
        if (pass == 0) {
            ASSERT_TRUE(view_->recreateContext());
        }
    }
    EXPECT_EQ(recreated, 1);
    EXPECT_TRUE(view_->pollEvents());
    EXPECT_FALSE(view_->isMinimized());
}

TEST_F(SdlWindowViewTest, WindowEventsReachTheInputDispatcherInDesignUnits) {
    std::vector<Vec2> began, ended;
    std::vector<KeyCode> keys;
    RefPtr<TouchListener> touches = TouchListener::create();
    // push_back() returns nothing, so the comma expression supplies the bool that the callback has
    // to return.
    touches->onTouchBegan = [&](Touch* t) { return began.push_back(t->getLocation()), true; };
    touches->onTouchEnded = [&](Touch* t) { ended.push_back(t->getLocation()); };
    RefPtr<KeyboardListener> keyboard = KeyboardListener::create();
    keyboard->onKeyPressed = [&](KeyCode k) { keys.push_back(k); };
    InputDispatcher& input = Director::instance().getInputDispatcher();
    input.addListenerWithFixedPriority(touches.get(), 1);
    input.addListenerWithFixedPriority(keyboard.get(), 1);

    // Window y runs down from the top and design y runs up: (40, 50) becomes (40 / 2, (200 - 50) /
    // 2) = (20, 75), and (80, 150) becomes (40, 25).
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 40, 50));
    push(mouseButton(SDL_MOUSEBUTTONUP, 80, 150));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_F9));
    push(key(SDL_KEYDOWN, SDLK_CAPSLOCK));
    EXPECT_TRUE(view_->pollEvents());
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0], (Vec2{20, 75})) << "half scale, y flipped up";
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], (Vec2{40, 25}));
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back, KeyCode::F9})) << "unknown keys are dropped";
    // Pins the number itself, so inserting an enumerator ahead of Back is noticed.
    EXPECT_EQ(int(KeyCode::Back), 6);
}

TEST_F(SdlWindowViewTest, MinimiseAndRestoreAreReportedOnce) {
    int minimized = 0, restored = 0;
    view_->setOnMinimized([&] { ++minimized; });
    view_->setOnRestored([&] { ++restored; });
    auto windowEvent = [](SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        return event;
    };
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // A second report without a restore in between must not call the callback again.
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    view_->pollEvents();
    EXPECT_TRUE(view_->isMinimized());
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    view_->pollEvents();
    EXPECT_FALSE(view_->isMinimized());
    EXPECT_EQ(minimized, 1);
    EXPECT_EQ(restored, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(view_->pollEvents()) << "closing the window ends the loop";
}

// Several keys may share one code: keypad 7 gives Digit7, and the AC Back key gives Back just as
// Escape does. The lookup is static and needs no window.
TEST(SdlKeyCodes, MapToTheGamesCodes) {
    EXPECT_EQ(SdlWindowView::keyCodeFor(SDLK_AC_BACK), KeyCode::Back);
    EXPECT_EQ(SdlWindowView::keyCodeFor(SDLK_a), KeyCode::A);
    EXPECT_EQ(SdlWindowView::keyCodeFor(SDLK_z), KeyCode::Z);
    EXPECT_EQ(SdlWindowView::keyCodeFor(SDLK_0), KeyCode::Digit0);
    EXPECT_EQ(SdlWindowView::keyCodeFor(SDLK_KP_7), KeyCode::Digit7);
    EXPECT_EQ(SdlWindowView::keyCodeFor(SDLK_F12), KeyCode::F12);
    EXPECT_EQ(SdlWindowView::keyCodeFor(SDLK_KP_MINUS), KeyCode::Minus);
}
