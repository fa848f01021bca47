#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Color.h"
#include "engine/platform/EglOffscreenView.h"
#include "engine/resources/Image.h"
#include "engine/runtime/Director.h"

// Whole frames the director draws offscreen, read back and kept as PNGs in the build folder's
// "screenshots" (build/<preset>/screenshots/) for a person to look at. The frame is as large as
// the director's design size, so a design point is a pixel.
class Screenshots {
public:
    // Null (with the reason) where no offscreen GL context can be made.
    static std::unique_ptr<Screenshots> start(std::string* reason) {
        if (!engine::EglOffscreenView::isAvailable(reason)) return nullptr;
        engine::Size size = engine::Director::instance().getDesignSize();
        IntrusivePtr<engine::EglOffscreenView> view = engine::EglOffscreenView::create(size);
        if (!view) return nullptr;
        engine::Director::instance().setView(view.get());
        engine::Director::instance().setDesignResolutionSize(size.width, size.height);
        return std::unique_ptr<Screenshots>(new Screenshots(view));
    }

    // The last frame drawn, saved under the name.
    const engine::Image& take(const std::string& name) {
        frame_ = view_->readPixels();
        std::filesystem::create_directories(DECKGUARD_SCREENSHOT_DIR);
        EXPECT_TRUE(frame_.savePng(std::string(DECKGUARD_SCREENSHOT_DIR) + "/" + name + ".png")) << name;
        return frame_;
    }
    // The pixel at a design point (y up) of the last frame taken.
    engine::Color4B at(engine::Vec2 point) const {
        int x = std::clamp(int(point.x), 0, frame_.width() - 1);
        int y = std::clamp(frame_.height() - 1 - int(point.y), 0, frame_.height() - 1);
        return frame_.pixel(x, y);
    }
    // How many distinct colours a grid of samples over the frame shows.
    int distinctColours(int step = 16) const {
        std::set<std::uint32_t> seen;
        for (int y = 0; y < frame_.height(); y += step)
            for (int x = 0; x < frame_.width(); x += step) {
                engine::Color4B c = frame_.pixel(x, y);
                seen.insert(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
            }
        return int(seen.size());
    }

private:
    explicit Screenshots(IntrusivePtr<engine::EglOffscreenView> view) : view_(std::move(view)) {}
    IntrusivePtr<engine::EglOffscreenView> view_;
    engine::Image frame_;
};

inline bool nearColour(engine::Color4B a, engine::Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
