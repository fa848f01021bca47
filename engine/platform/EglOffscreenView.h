#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Image.h"
#include "engine/runtime/View.h"

namespace engine {

// Renders without a window: an OpenGL ES 2 context on EGL's surfaceless platform (Mesa), drawing
// into a framebuffer object of the frame size. Works as root without a display server, so CI can
// take screenshots. The context is current on the creating thread from create() on.
class EglOffscreenView : public View {
public:
    // Null (and a log line) when no EGL display or context can be made here.
    static RefPtr<EglOffscreenView> create(Size frameSize);
    // Whether an offscreen context can be made at all, with the reason when not.
    static bool isAvailable(std::string* reason = nullptr);
    ~EglOffscreenView() override;

    Size frameSize() const override { return frameSize_; }
    Renderer* renderer() override { return renderer_.get(); }
    void swapBuffers() override;
    void makeCurrent();

    // The last frame, top row first.
    Image readPixels();
    bool saveScreenshot(const std::string& path);

private:
    // Made only by its loading function, which may fail.
    EglOffscreenView() = default;
    template <class T, class... Args>
    friend RefPtr<T> makeRef(Args&&...);

    Size frameSize_;
    void* context_ = nullptr;
    unsigned frameBuffer_ = 0;
    unsigned colorTexture_ = 0;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
