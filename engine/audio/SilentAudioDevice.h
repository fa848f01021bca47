#pragma once

#include <memory>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Plays nothing and keeps every id, state and volume, for tests and machines without sound.
// Files are not opened, so every play gets an id. Loops never end. A sound that does not loop
// lasts the play duration: 0 (the default) ends it at the next MainQueue drain; a positive
// duration passes only through advance(); infinity leaves it to finishNow().
class SilentAudioDevice : public AudioDevice {
public:
    SilentAudioDevice();
    ~SilentAudioDevice() override;

    void setPlayDuration(double seconds) { duration_ = seconds; }
    // Ages the playing sounds that do not loop; paused ones keep their time.
    void advance(double seconds);
    // Ends the sound as if it had played out: its state is None at once and its callback comes
    // at the next drain.
    void finishNow(int id);

protected:
    bool startMusic(int id, const std::string& path, bool loop, float volume) override;
    int startEffect(int id, const std::string& path, bool loop, float volume) override;
    void applyVolume(int id, const Voice& voice) override {}
    void applyPause(int id, const Voice& voice) override {}
    void applyResume(int id, const Voice& voice) override;
    void applyStop(int id, const Voice& voice) override { remaining_.erase(id); }

private:
    void start(int id, bool loop);
    void endAtNextDrain(int id);

    double duration_ = 0;
    std::unordered_map<int, double> remaining_;  // sounds that do not loop
    // Lets work posted to MainQueue notice that the device has gone.
    std::shared_ptr<SilentAudioDevice*> self_;
};

}  // namespace engine
