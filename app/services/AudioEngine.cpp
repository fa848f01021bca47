/*
 * Plays one music track and a list of effects on whichever audio device the engine currently has.
 * Methods that touch sound go through device(), which drops remembered ids when the device has
 * changed. Names are expanded by Macros and checked for a file before playback, and finish
 * callbacks from the device keep musicId_ and effects_ up to date. Setters pass their values to
 * the registered callbacks as well as to the device.
 */
#include "app/services/AudioEngine.h"

#include <algorithm>

#include "app/core/Macros.h"
#include "engine/audio/Audio.h"
#include "engine/resources/FileUtils.h"

namespace {
using engine::AudioDevice;
// The sound volume the service always applies.
constexpr float kSoundVolume = 0.5f;
constexpr float kMusicOnVolume = 0.8f;
}  // namespace

void AudioEngine::onCreate() {
    // The switches go before the volumes: musicEnabled sets a music volume of its own, and the
    // last call then applies what getMusicVolume returns.
    soundEnabled(isSoundEnabled());
    musicEnabled(isMusicEnabled());
    setSoundVolume(getSoundVolume());
    setMusicVolume(getMusicVolume());
}

AudioDevice& AudioEngine::device() {
    AudioDevice& current = engine::Audio::device();
    // The stored pointer is only compared, not used for calls. Clearing the name matters too:
    // otherwise playMusic would take the same name for music already playing and start nothing on
    // the new device.
    if (&current != device_) {
        device_ = &current;
        effects_.clear();
        musicId_ = AudioDevice::kInvalidId;
        musicName_.clear();
    }
    return current;
}

void AudioEngine::soundEnabled(bool enabled) {
    // The flag decides the starting volume in playEffect; effects already playing are set to the
    // fixed volume either way.
    soundEnabled_ = enabled;
    if (setSoundEnabled_) setSoundEnabled_(enabled);
    setSoundVolume(getSoundVolume());
}

void AudioEngine::musicEnabled(bool enabled) {
    musicEnabled_ = enabled;
    if (setMusicEnabled_) setMusicEnabled_(enabled);
    // Music is switched by volume alone, so a disabled track keeps running silently and is heard
    // from its current position when enabled again.
    setMusicVolume(enabled ? kMusicOnVolume : 0);
}

void AudioEngine::setSoundVolume(float) {
    if (setSoundVolume_) setSoundVolume_(kSoundVolume);
    AudioDevice& audio = device();
    for (int id : effects_) audio.setVolume(id, kSoundVolume);
}

void AudioEngine::setMusicVolume(float volume) {
    if (setMusicVolume_) setMusicVolume_(volume);
    // device() is evaluated before the argument, so after a device change musicId_ is already
    // reset when it is read.
    device().setVolume(musicId_, volume);
}

void AudioEngine::playMusic(const std::string& name, bool loop) {
    AudioDevice& audio = device();
    std::string resolved = Macros::parse(name);
    // Compares expanded names, so a macro and the path it stands for count as the same music.
    if (resolved == musicName_) return;
    musicName_ = resolved;
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!files.exists(resolved)) return;
    float volume = musicEnabled_ ? getMusicVolume() : 0;
    audio.stop(musicId_);
    musicId_ = audio.playMusic(files.fullPath(resolved), loop, volume);
    audio.onFinished(musicId_, [this](int id) {
        // The id check keeps a late finish of an earlier track from clearing the id of its
        // successor.
        if (musicId_ == id) musicId_ = AudioDevice::kInvalidId;
    });
}

void AudioEngine::stopMusic() {
    device().stop(musicId_);
    musicId_ = AudioDevice::kInvalidId;
}

void AudioEngine::pauseBackgroundMusic() {
    device().pause(musicId_);
}

void AudioEngine::resumeBackgroundMusic() {
    device().resume(musicId_);
}

int AudioEngine::playEffect(const std::string& name, bool loop, float) {
    AudioDevice& audio = device();
    std::string resolved = Macros::parse(name);
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!files.exists(resolved)) return AudioDevice::kInvalidId;
    // A disabled sound still starts, at volume 0, so the caller gets a usable id and the effect is
    // tracked like the others.
    float volume = soundEnabled_ ? getSoundVolume() : 0;
    int id = audio.playEffect(files.fullPath(resolved), loop, volume);
    if (id == AudioDevice::kInvalidId) return id;
    effects_.push_back(id);
    audio.onFinished(id, [this](int finished) { forget(finished); });
    return id;
}

void AudioEngine::forget(int id) {
    // An id that is no longer listed is ignored, since both stopEffect and the finish callback may
    // report the same effect.
    auto found = std::find(effects_.begin(), effects_.end(), id);
    if (found != effects_.end()) effects_.erase(found);
}

void AudioEngine::stopEffect(int id) {
    device().stop(id);
    forget(id);
}

void AudioEngine::stopAllEffects() {
    AudioDevice& audio = device();
    for (int id : effects_) audio.stop(id);
    effects_.clear();
}

void AudioEngine::pauseEffect(int id) {
    device().pause(id);
}

void AudioEngine::resumeEffect(int id) {
    device().resume(id);
}

void AudioEngine::pauseAllEffects() {
    AudioDevice& audio = device();
    // Read before pauseAll, which stops the music along with the effects; music that was not
    // playing must not be started by the resume.
    bool musicPlaying = audio.state(musicId_) == AudioDevice::State::Playing;
    audio.pauseAll();
    if (musicPlaying) audio.resume(musicId_);
}

void AudioEngine::resumeAllEffects() {
    AudioDevice& audio = device();
    // The mirror case: resumeAll also wakes the music, so a track paused beforehand is paused
    // again.
    bool musicPaused = audio.state(musicId_) == AudioDevice::State::Paused;
    audio.resumeAll();
    if (musicPaused) audio.pause(musicId_);
}
