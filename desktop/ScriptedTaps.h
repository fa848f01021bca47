#pragma once

#include <vector>

#include "desktop/HostOptions.h"

// Presses and releases asked for on the command line, handed to the director's input as a finger
// of the window would be, so that a scripted run can check what a click does.
class ScriptedTaps {
public:
    explicit ScriptedTaps(std::vector<HostOptions::Tap> taps) : taps_(std::move(taps)) {}

    // Before frame `frame` (counting from 1) runs: the taps of this frame go down, those of the
    // frame before come up. A tap therefore lands on what the previous frame showed.
    void beforeFrame(int frame) const;

private:
    // Apart from the mouse's fingers (0 and 1), so that a real click cannot end a scripted one.
    static constexpr int kFirstFinger = 100;

    std::vector<HostOptions::Tap> taps_;
};
