#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// Turns a desktop mouse into fingers. The left button is finger 0; holding the pinch modifier
// when it goes down adds finger 1 at the mirror image of the pointer about the centre of the
// window, so dragging pinches or spreads two fingers. Positions are frame pixels, origin top-left.
class MouseTouchEmulator {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Finger {
        int id;
        Vec2 position;
    };
    using Sink = std::function<void(Phase, const std::vector<Finger>&)>;

    explicit MouseTouchEmulator(Sink sink) : sink_(std::move(sink)) {}

    void setFrameSize(Size frameSize) { frameSize_ = frameSize; }
    void buttonDown(Vec2 position, bool pinchModifier);
    void motion(Vec2 position);
    void buttonUp(Vec2 position);
    // The window lost the pointer or went away: touches in progress are cancelled.
    void cancel();
    bool isTouching() const { return touching_; }

private:
    std::vector<Finger> fingersAt(Vec2 position) const;

    Sink sink_;
    Size frameSize_;
    bool touching_ = false;
    bool pinching_ = false;
    Vec2 last_;
};

}  // namespace engine
