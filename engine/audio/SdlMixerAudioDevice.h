#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Sound output through SDL2_mixer: music streams through the mixer's music slot, effects are
// decoded once per path and mixed on channels. SDL_mixer is process-wide, so at most one such
// device is open at a time.
class SdlMixerAudioDevice : public AudioDevice {
public:
    // Null when no output can be opened (no sound card, a second device); the reason goes to
    // `reason`, or to the log when that is null.
    static std::unique_ptr<SdlMixerAudioDevice> open(std::string* reason = nullptr);
    ~SdlMixerAudioDevice() override;

    void preload(const std::string& path) override;
    void uncache(const std::string& path) override;

protected:
    bool startMusic(int id, const std::string& path, bool loop, float volume) override;
    int startEffect(int id, const std::string& path, bool loop, float volume) override;
    void applyVolume(int id, const Voice& voice) override;
    void applyPause(int id, const Voice& voice) override;
    void applyResume(int id, const Voice& voice) override;
    void applyStop(int id, const Voice& voice) override;

private:
    SdlMixerAudioDevice() = default;
    Mix_Chunk* chunk(const std::string& path);
    void freeMusic();
    // Finds what has played out since; runs in MainQueue work that the mixer's callbacks post.
    void sweep();
    static void sweepOpenDevice();
    static void channelFinished(int channel);
    static void musicFinished();

    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    _Mix_Music* music_ = nullptr;
};

}  // namespace engine
