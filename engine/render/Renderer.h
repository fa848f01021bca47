#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// Collects what the scene graph draws in a frame and hands it to a RenderBackend.
class Renderer {
public:
    virtual ~Renderer() = default;
    // viewport: where the design area lands in the frame, in frame pixels.
    virtual void beginFrame(Size designSize, Rect viewport, Size frameSize) {}
    virtual void endFrame() {}
};

}  // namespace engine
