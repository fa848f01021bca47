/*
 * Tracks one press from button down to release or cancel and reports it to the sink as one or two
 * fingers; motion and release outside a press are ignored.
 */
#include "engine/platform/MouseTouchEmulator.h"

namespace engine {

std::vector<MouseTouchEmulator::Finger> MouseTouchEmulator::fingersAt(Vec2 position) const {
    std::vector<Finger> fingers{{0, position}};
    if (pinching_) {
        // In an 800 by 600 frame, a pointer at (100, 200) puts the second finger at (700, 400).
        Vec2 centre{frameSize_.width / 2, frameSize_.height / 2};
        fingers.push_back({1, centre * 2 - position});
    }
    return fingers;
}

void MouseTouchEmulator::buttonDown(Vec2 position, bool pinchModifier) {
    if (touching_) return;
    touching_ = true;
    pinching_ = pinchModifier;
    last_ = position;
    sink_(Phase::Began, fingersAt(position));
}

void MouseTouchEmulator::motion(Vec2 position) {
    if (!touching_ || position == last_) return;
    last_ = position;
    sink_(Phase::Moved, fingersAt(position));
}

void MouseTouchEmulator::buttonUp(Vec2 position) {
    if (!touching_) return;
    if (position != last_) motion(position);
    touching_ = false;
    sink_(Phase::Ended, fingersAt(position));
    // Cleared only after the sink call, because fingersAt() reads it to include finger 1 in the
    // end.
    pinching_ = false;
}

void MouseTouchEmulator::cancel() {
    if (!touching_) return;
    touching_ = false;
    sink_(Phase::Cancelled, fingersAt(last_));
    pinching_ = false;
}

}  // namespace engine
