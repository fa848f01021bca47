/*
 * Keeps the table of live sounds and leaves the output itself to a backend's start and apply
 * hooks. A play call takes an id, starts the backend and adds a table entry only on success; later
 * calls look the id up, change the entry and pass it to the backend. An entry leaves the table
 * either by a stop, which drops its finish callback, or through take, which hands the callback to
 * ended or endNow. Each of these paths also keeps musicId_ in step with the table.
 */
#include "engine/audio/AudioDevice.h"

#include <climits>

#include "engine/core/MainQueue.h"

namespace engine {

namespace {

// NaN reads as silence.
float clampVolume(float volume) {
    return volume > 0 ? (volume < 1 ? volume : 1) : 0;
}

const std::string kNoPath;

}  // namespace

AudioDevice::~AudioDevice() = default;

int AudioDevice::nextId() {
    // Wraps to 1 instead of overflowing, so ids stay positive and cannot equal kInvalidId.
    lastId_ = lastId_ == INT_MAX ? 1 : lastId_ + 1;
    return lastId_;
}

int AudioDevice::playMusic(const std::string& path, bool loop, float volume) {
    volume = clampVolume(volume);
    // The old track stops before the new one is tried, so a failed start leaves no music playing.
    if (musicId_ != kInvalidId) stop(musicId_);
    int id = nextId();
    if (!startMusic(id, path, loop, volume)) return kInvalidId;
    voices_.emplace(id, Voice{Kind::Music, State::Playing, loop, volume, 0, path, {}});
    musicId_ = id;
    return id;
}

int AudioDevice::playEffect(const std::string& path, bool loop, float volume) {
    volume = clampVolume(volume);
    int id = nextId();
    int handle = startEffect(id, path, loop, volume);
    // Zero is a valid handle; only a negative one means failure.
    if (handle < 0) return kInvalidId;
    voices_.emplace(id, Voice{Kind::Effect, State::Playing, loop, volume, handle, path, {}});
    return id;
}

void AudioDevice::setVolume(int id, float volume) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.volume = clampVolume(volume);
    applyVolume(id, it->second);
}

void AudioDevice::pause(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.state != State::Playing) return;
    it->second.state = State::Paused;
    applyPause(id, it->second);
}

void AudioDevice::resume(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.state != State::Paused) return;
    it->second.state = State::Playing;
    applyResume(id, it->second);
}

void AudioDevice::stop(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // Moved out and erased before the backend is told, so code that runs during applyStop already
    // finds the id unknown. The callback is destroyed with this local voice, uncalled.
    Voice voice = std::move(it->second);
    voices_.erase(it);
    if (id == musicId_) musicId_ = kInvalidId;
    applyStop(id, voice);
}

void AudioDevice::pauseAll() {
    for (auto& [id, voice] : voices_) {
        if (voice.state != State::Playing) continue;
        voice.state = State::Paused;
        applyPause(id, voice);
    }
}

void AudioDevice::resumeAll() {
    for (auto& [id, voice] : voices_) {
        if (voice.state != State::Paused) continue;
        voice.state = State::Playing;
        applyResume(id, voice);
    }
}

void AudioDevice::stopAll() {
    std::unordered_map<int, Voice> stopping;
    // Emptying the table first means the loop walks a private map and the backend sees no live
    // sounds while it stops them.
    stopping.swap(voices_);
    musicId_ = kInvalidId;
    for (auto& [id, voice] : stopping) applyStop(id, voice);
}

AudioDevice::State AudioDevice::state(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? State::None : it->second.state;
}

float AudioDevice::volume(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? 0.f : it->second.volume;
}

const std::string& AudioDevice::path(int id) const {
    auto it = voices_.find(id);
    // The reference points into the table, so it is good only until the sound ends or is stopped.
    return it == voices_.end() ? kNoPath : it->second.path;
}

bool AudioDevice::isLooping(int id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.loop;
}

void AudioDevice::onFinished(int id, FinishCallback callback) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.callback = std::move(callback);
}

// Removes the sound and returns its callback, empty when none was set or the id is unknown. A
// second report of the same end therefore calls nothing.
AudioDevice::FinishCallback AudioDevice::take(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return {};
    FinishCallback callback = std::move(it->second.callback);
    voices_.erase(it);
    if (id == musicId_) musicId_ = kInvalidId;
    return callback;
}

void AudioDevice::ended(int id) {
    if (FinishCallback callback = take(id)) {
        MainQueue::shared().post([callback = std::move(callback), id] { callback(id); });
    }
}

void AudioDevice::endNow(int id) {
    if (FinishCallback callback = take(id)) callback(id);
}

// The kind must match as well, because music is stored with handle 0, which an effect may also
// have.
int AudioDevice::idOnHandle(Kind kind, int handle) const {
    for (const auto& [id, voice] : voices_) {
        if (voice.kind == kind && voice.handle == handle) return id;
    }
    return kInvalidId;
}

}  // namespace engine
