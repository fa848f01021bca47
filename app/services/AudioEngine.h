#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/Singlton.h"

namespace engine {
class AudioDevice;
}

// The game's music and effects over the engine's audio device: one music track at a time and any
// number of effects, each named by a path or by a macro that expands to one. The switches and
// volumes live wherever the registered callbacks keep them (the user data, by the launch
// sequence); without a callback, enabled reads true, the sound volume 0.5 and the music volume 0.8.
// Main thread only.
class AudioEngine : public Singlton<AudioEngine> {
public:
    void callback_setSoundEnabled(std::function<void(bool)> callback) {
        setSoundEnabled_ = std::move(callback);
    }
    void callback_isSoundEnabled(std::function<bool()> callback) { isSoundEnabled_ = std::move(callback); }
    void callback_setMusicEnabled(std::function<void(bool)> callback) {
        setMusicEnabled_ = std::move(callback);
    }
    void callback_isMusicEnabled(std::function<bool()> callback) { isMusicEnabled_ = std::move(callback); }
    void callback_getSoundVolume(std::function<float()> callback) { getSoundVolume_ = std::move(callback); }
    void callback_setSoundVolume(std::function<void(float)> callback) {
        setSoundVolume_ = std::move(callback);
    }
    void callback_getMusicVolume(std::function<float()> callback) { getMusicVolume_ = std::move(callback); }
    void callback_setMusicVolume(std::function<void(float)> callback) {
        setMusicVolume_ = std::move(callback);
    }

    bool isSoundEnabled() const { return isSoundEnabled_ ? isSoundEnabled_() : true; }
    bool isMusicEnabled() const { return isMusicEnabled_ ? isMusicEnabled_() : true; }
    float getSoundVolume() const { return getSoundVolume_ ? getSoundVolume_() : 0.5f; }
    float getMusicVolume() const { return getMusicVolume_ ? getMusicVolume_() : 0.8f; }

    void soundEnabled(bool enabled);
    // Music volume 0.8 when enabled, 0 when not.
    void musicEnabled(bool enabled);
    // Stores 0.5 whatever is asked and sets every playing effect to 0.5.
    void setSoundVolume(float volume);
    void setMusicVolume(float volume);

    // The same name as the current music keeps the track going (also after stopMusic); a name
    // without a file becomes the current name and leaves the previous track playing.
    void playMusic(const std::string& name, bool loop = true);
    void stopMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    // The effect id, or -1 when there is no such file. A disabled sound plays at volume 0. The pan
    // is accepted and ignored.
    int playEffect(const std::string& name, bool loop = false, float pan = 0);
    int playEffect2(const std::string& name) { return playEffect(name, false, 0); }
    void stopEffect(int id);
    void stopAllEffects();
    void pauseEffect(int id);
    void resumeEffect(int id);
    // Pauses every sound but keeps playing music playing.
    void pauseAllEffects();
    // Resumes every sound but keeps paused music paused.
    void resumeAllEffects();

    // The name as expanded, "" before any music.
    const std::string& currentMusic() const { return musicName_; }
    int currentMusicId() const { return musicId_; }
    // Started here and not yet finished or stopped, in start order.
    const std::vector<int>& playingEffects() const { return effects_; }

protected:
    void onCreate() override;

private:
    // The device in use. When another device has been installed, what was remembered of the old
    // one is forgotten: its ids mean nothing on the new one.
    engine::AudioDevice& device();
    void forget(int id);

    std::function<void(bool)> setSoundEnabled_;
    std::function<bool()> isSoundEnabled_;
    std::function<void(bool)> setMusicEnabled_;
    std::function<bool()> isMusicEnabled_;
    std::function<float()> getSoundVolume_;
    std::function<void(float)> setSoundVolume_;
    std::function<float()> getMusicVolume_;
    std::function<void(float)> setMusicVolume_;

    std::string musicName_;
    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
    std::vector<int> effects_;
    int musicId_ = -1;
    const engine::AudioDevice* device_ = nullptr;
};
