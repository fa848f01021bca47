#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/MouseTouchEmulator.h"
#include "engine/platform/SdlWindowView.h"

using namespace engine;

namespace {

struct Recorded {
    MouseTouchEmulator::Phase phase;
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

TEST(SdlWindowView, OpensAContextAndDrawsOnSdlsOffscreenDriver) {
    // SDL's own offscreen driver stands in for a display here.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::Sink old = Log::setSink([](std::string_view, std::string_view) {});
    RefPtr<SdlWindowView> view = SdlWindowView::create({"test", 320, 200, false, false});
    Log::setSink(old);
    unsetenv("SDL_VIDEODRIVER");
    if (!view) GTEST_SKIP() << "SDL has no GL context on its offscreen driver here";
    EXPECT_EQ(view->frameSize(), (Size{320, 200}));
    Renderer& renderer = *view->renderer();
    renderer.beginFrame({320, 200}, {0, 0, 320, 200}, view->frameSize());
    renderer.drawQuad(Renderer::makeQuad({}, {0, 0, 10, 10}, {255, 0, 0, 255}), {});
    renderer.endFrame();
    view->swapBuffers();
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1u);
    EXPECT_TRUE(view->pollEvents());
    EXPECT_FALSE(view->isMinimized());
}
