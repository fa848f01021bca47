#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Color.h"
#include "engine/platform/EglOffscreenView.h"

// Fixture for tests that read pixels back: an offscreen view of kSize x kSize frame pixels showing
// a design area of the same size. Skips (with the reason) where no EGL context can be made.
class GpuTest : public testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        std::string reason;
        if (!engine::EglOffscreenView::isAvailable(&reason)) GTEST_SKIP() << "no offscreen GL: " << reason;
        view_ = engine::EglOffscreenView::create({float(kSize), float(kSize)});
        ASSERT_TRUE(view_);
    }

    engine::Renderer& renderer() { return *view_->renderer(); }
    void beginFrame(engine::Color4F clear = {0, 0, 0, 1}) {
        renderer().setClearColor(clear);
        renderer().beginFrame({float(kSize), float(kSize)}, {0, 0, float(kSize), float(kSize)},
                              {float(kSize), float(kSize)});
    }
    // Pixel at design coordinates (x, y), y up.
    engine::Color4B pixelAt(int x, int y) {
        if (frame_.empty()) frame_ = view_->readPixels();
        return frame_.pixel(x, kSize - 1 - y);
    }
    void endFrame() {
        renderer().endFrame();
        frame_ = engine::Image();
    }

    IntrusivePtr<engine::EglOffscreenView> view_;
    engine::Image frame_;
};

inline bool near(engine::Color4B a, engine::Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

namespace engine {
inline std::ostream& operator<<(std::ostream& out, Color4B c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
