/*
 * Keeps the one current audio device in a function-local static that starts out silent, so
 * device() has something to return before any install. openSystemDevice only builds a device; it
 * becomes current when passed to install.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::unique_ptr<AudioDevice>& current() {
    static std::unique_ptr<AudioDevice> device = std::make_unique<SilentAudioDevice>();
    return device;
}
}  // namespace

AudioDevice& Audio::device() {
    return *current();
}

void Audio::install(std::unique_ptr<AudioDevice> device) {
    // The assignment destroys the old device, so a reference obtained earlier from device() must
    // not be used after it.
    current() = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

std::unique_ptr<AudioDevice> Audio::openSystemDevice() {
    std::string reason;
    if (auto mixer = SdlMixerAudioDevice::open(&reason)) return mixer;
    static bool told = false;
    if (!told) {
        Log::format("audio", "playing silently (%s)", reason.c_str());
        told = true;
    }
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace engine
