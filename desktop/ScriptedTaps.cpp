/*
 * Compares the taps with the frame number and keeps no state between calls, so frames must be
 * passed one by one: a tap at 30 goes down before 30 and comes up before 31.
 */
#include "desktop/ScriptedTaps.h"

#include "engine/runtime/Director.h"

void ScriptedTaps::beforeFrame(int frame) const {
    engine::Director& director = engine::Director::instance();
    engine::InputDispatcher& input = director.getInputDispatcher();
    for (std::size_t i = 0; i < taps_.size(); ++i) {
        const HostOptions::Tap& tap = taps_[i];
        const int finger = kFirstFinger + int(i);
        const engine::Vec2 at = director.convertFrameToDesign({float(tap.x), float(tap.y)});
        if (tap.frame + 1 == frame) input.touchesEnded({{finger, at}});
        if (tap.frame == frame) input.touchesBegan({{finger, at}});
    }
}
