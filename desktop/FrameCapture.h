#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/resources/Image.h"
#include "engine/runtime/View.h"

// A view that shows another one and, when armed, keeps a copy of each frame it presents, read
// just before the buffers swap (afterwards a window's back buffer holds nothing defined). Works
// for windows and offscreen views alike, so --screenshot means the same everywhere.
class FrameCapture : public engine::View {
public:
    explicit FrameCapture(engine::View* shown) : shown_(shown) {}

    // While armed every presented frame is copied; reading back stalls the GPU, so arm it only
    // for the frames that may be the last.
    void setArmed(bool armed) { armed_ = armed; }
    // The last copied frame, opaque; false when none was copied.
    bool savePng(const std::string& path) const { return !frame_.empty() && frame_.savePng(path); }

    engine::Size frameSize() const override { return shown_->frameSize(); }
    bool pollEvents() override { return shown_->pollEvents(); }
    engine::Renderer* renderer() override { return shown_->renderer(); }
    void swapBuffers() override;
    void setTitle(const std::string& title) override { shown_->setTitle(title); }

private:
    engine::RefPtr<engine::View> shown_;
    engine::Image frame_;
    bool armed_ = false;
};
