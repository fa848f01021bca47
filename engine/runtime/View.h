#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Renderer;

// The surface the director shows its scenes on: a desktop window, an offscreen surface, or nothing.
class View : public Ref {
public:
    // Size of the drawable area in pixels.
    virtual Size frameSize() const = 0;
    // Hands pending window events to the director's event dispatcher.
    // Returns false once the user closed the window.
    virtual bool pollEvents() { return true; }
    virtual void swapBuffers() {}
    // Shown in the title bar; views without one ignore it.
    virtual void setTitle(const std::string& title) {}
    // Null when nothing is drawn (the default for unit tests).
    virtual Renderer* renderer() { return nullptr; }
};

}  // namespace engine
