#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

// The audio player: one music track at a time and any number of effects, each addressed by the
// id its play call returned. The bookkeeping (ids, states, volumes, finish callbacks) lives here;
// a backend only starts and controls the actual sound. Main thread only.
//
// Finish callbacks: a sound that ends by itself calls its callback once, on the main thread at a
// MainQueue drain after the device learned of the end (never inside a call of this class). A sound
// that is stopped, replaced by new music or still playing when the device goes away never calls back.
class AudioDevice {
public:
    static constexpr int kInvalidId = -1;
    enum class Kind : std::uint8_t { Music, Effect };
    enum class State : std::uint8_t { None, Playing, Paused };
    using FinishCallback = std::function<void(int id)>;

    AudioDevice() = default;
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starting music stops the current track first. Volumes are clamped to 0..1.
    // Returns kInvalidId when the sound cannot be played (unreadable file, no free channel).
    int playMusic(const std::string& path, bool loop, float volume);
    int playEffect(const std::string& path, bool loop, float volume);

    // Unknown or finished ids are ignored.
    void setVolume(int id, float volume);
    void pause(int id);
    void resume(int id);
    void stop(int id);
    // Music included; resumeAll resumes every paused sound.
    void pauseAll();
    void resumeAll();
    void stopAll();

    State state(int id) const;
    float volume(int id) const;  // 0 when unknown
    const std::string& path(int id) const;
    bool isLooping(int id) const;
    int musicId() const { return musicId_; }
    std::size_t soundCount() const { return voices_.size(); }

    // Replaces an earlier callback; ignored when the id is not playing or paused.
    void onFinished(int id, FinishCallback callback);

    // Optional decoding ahead of time and release of decoded sounds.
    virtual void preload(const std::string& path) {}
    virtual void uncache(const std::string& path) {}

protected:
    struct Voice {
        Kind kind;
        State state;
        bool loop;
        float volume;
        int handle;  // the backend's own reference, e.g. a mixer channel
        std::string path;
        FinishCallback callback;
    };

    // Backend. start* receive the id the sound will have; startEffect returns the handle or -1.
    virtual bool startMusic(int id, const std::string& path, bool loop, float volume) = 0;
    virtual int startEffect(int id, const std::string& path, bool loop, float volume) = 0;
    virtual void applyVolume(int id, const Voice& voice) = 0;
    virtual void applyPause(int id, const Voice& voice) = 0;
    virtual void applyResume(int id, const Voice& voice) = 0;
    virtual void applyStop(int id, const Voice& voice) = 0;

    // For backends that learn a sound has played out: ended() posts the callback to MainQueue;
    // endNow() runs it at once and may only be used inside work that MainQueue is running.
    void ended(int id);
    void endNow(int id);
    const std::unordered_map<int, Voice>& voices() const { return voices_; }
    // The id of the sound using `handle`, or kInvalidId.
    int idOnHandle(Kind kind, int handle) const;

private:
    FinishCallback take(int id);
    int nextId();

    std::unordered_map<int, Voice> voices_;
    int lastId_ = 0;
    int musicId_ = kInvalidId;
};

}  // namespace engine
