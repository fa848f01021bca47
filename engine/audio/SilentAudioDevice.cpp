/*
 * Simulates playback by counting down seconds. Each sound that does not loop gets an entry in
 * remaining_ and ends through work posted to MainQueue, through advance() or through finishNow().
 * All three drop the entry before they report the end to the base class.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <vector>

#include "engine/core/MainQueue.h"

namespace engine {

SilentAudioDevice::SilentAudioDevice() : self_(std::make_shared<SilentAudioDevice*>(this)) {}

SilentAudioDevice::~SilentAudioDevice() = default;

bool SilentAudioDevice::startMusic(int id, const std::string& path, bool loop, float volume) {
    start(id, loop);
    return true;
}

int SilentAudioDevice::startEffect(int id, const std::string& path, bool loop, float volume) {
    start(id, loop);
    return 0;
}

void SilentAudioDevice::start(int id, bool loop) {
    if (loop) return;
    remaining_[id] = duration_;
    // Posted, because the base class adds the voice only after the start hook returns; ending it
    // here would find no such id.
    if (duration_ <= 0) endAtNextDrain(id);
}

void SilentAudioDevice::applyResume(int id, const Voice& voice) {
    auto it = remaining_.find(id);
    // The drain skips a sound that is paused, so it needs new work now. If the earlier work is
    // still queued, whichever runs second finds the sound gone and returns.
    if (it != remaining_.end() && it->second <= 0) endAtNextDrain(id);
}

void SilentAudioDevice::endAtNextDrain(int id) {
    MainQueue::shared().post([weak = std::weak_ptr<SilentAudioDevice*>(self_), id] {
        auto self = weak.lock();
        if (!self) return;
        SilentAudioDevice& device = **self;
        // Paused since: it ends when resumed.
        if (device.state(id) != State::Playing || !device.remaining_.count(id)) return;
        device.remaining_.erase(id);
        device.endNow(id);
    });
}

void SilentAudioDevice::advance(double seconds) {
    std::vector<int> done;
    for (auto& [id, left] : remaining_) {
        if (state(id) != State::Playing) continue;
        left -= seconds;
        if (left <= 0) done.push_back(id);
    }
    // Ended outside the loop above, since erasing there would invalidate its iterator. With a
    // duration of 5, advance(3) leaves 2 and a second advance(3) gives -1, which ends the sound.
    for (int id : done) {
        remaining_.erase(id);
        ended(id);
    }
}

void SilentAudioDevice::finishNow(int id) {
    if (state(id) == State::None) return;
    remaining_.erase(id);
    ended(id);
}

}  // namespace engine
