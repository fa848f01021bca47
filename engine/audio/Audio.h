#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Where the game finds the audio player. A silent device serves until the host installs
// another. Main thread only.
class Audio {
public:
    static AudioDevice& device();
    // Replaces (and so stops) the current device; null installs a fresh silent one.
    static void install(std::unique_ptr<AudioDevice> device);
    // The SDL mixer device, or a silent one when no output can be opened (said once in the log).
    static std::unique_ptr<AudioDevice> openSystemDevice();
};

}  // namespace engine
