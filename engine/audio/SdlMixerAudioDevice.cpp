#include "engine/audio/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {

constexpr int kChannels = 32;

// The open device; read and written on the main thread only (the mixer's callbacks run on the
// audio thread and only post work that looks it up).
SdlMixerAudioDevice* openDevice = nullptr;

int mixerVolume(float volume) {
    return int(volume * MIX_MAX_VOLUME + 0.5f);
}

std::string resolve(const std::string& path) {
    return FileUtils::shared().fullPath(path);
}

// While SDL looks for an output, the ALSA library prints its own lines to stderr on a machine
// without a sound card; the one line that says why there is no sound is ours. ALSA is loaded by
// SDL at run time, so its handler is reached the same way, and nothing changes without it.
class QuietAlsa {
public:
    QuietAlsa() { setHandler(&ignore); }
    ~QuietAlsa() { setHandler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}
    static void setHandler(Handler handler) {
        // Kept loaded: unloading a library with thread-local data would gain nothing.
        static void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        using Setter = int (*)(Handler);
        if (library)
            if (auto set = reinterpret_cast<Setter>(dlsym(library, "snd_lib_error_set_handler")))
                set(handler);
    }
};

}  // namespace

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::open(std::string* reason) {
    auto fail = [reason](std::string why) {
        if (reason)
            *reason = std::move(why);
        else
            Log::write("audio", why);
        return nullptr;
    };
    if (openDevice) return fail("the mixer is already open");
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("no audio output: ") + SDL_GetError());
    if (!(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3)) Log::format("audio", "no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        std::string why = std::string("cannot open the mixer: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(why));
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlMixerAudioDevice> device(new SdlMixerAudioDevice);
    openDevice = device.get();
    Mix_ChannelFinished(&SdlMixerAudioDevice::channelFinished);
    Mix_HookMusicFinished(&SdlMixerAudioDevice::musicFinished);
    return device;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    openDevice = nullptr;
}

void SdlMixerAudioDevice::channelFinished(int channel) {
    MainQueue::shared().post(&sweepOpenDevice);
}

void SdlMixerAudioDevice::musicFinished() {
    MainQueue::shared().post(&sweepOpenDevice);
}

void SdlMixerAudioDevice::sweepOpenDevice() {
    if (openDevice) openDevice->sweep();
}

void SdlMixerAudioDevice::sweep() {
    std::vector<int> done;
    for (const auto& [id, voice] : voices()) {
        bool playing = voice.kind == Kind::Music ? Mix_PlayingMusic() != 0 : Mix_Playing(voice.handle) != 0;
        if (!playing) done.push_back(id);
    }
    for (int id : done) {
        if (id == musicId()) freeMusic();
        endNow(id);
    }
}

Mix_Chunk* SdlMixerAudioDevice::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    std::string full = resolve(path);
    Mix_Chunk* chunk = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    if (!chunk) {
        Log::format("audio", "cannot play %s: %s", path.c_str(),
                    full.empty() ? "no such file" : Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlMixerAudioDevice::preload(const std::string& path) {
    chunk(path);
}

void SdlMixerAudioDevice::uncache(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // Freeing halts its channels, which would look like natural ends: stop those sounds first.
    std::vector<int> users;
    for (const auto& [id, voice] : voices()) {
        if (voice.kind == Kind::Effect && Mix_GetChunk(voice.handle) == it->second) users.push_back(id);
    }
    for (int id : users) stop(id);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

bool SdlMixerAudioDevice::startMusic(int id, const std::string& path, bool loop, float volume) {
    std::string full = resolve(path);
    music_ = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!music_) {
        Log::format("audio", "cannot play %s: %s", path.c_str(),
                    full.empty() ? "no such file" : Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(mixerVolume(volume));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        Log::format("audio", "cannot play %s: %s", path.c_str(), Mix_GetError());
        freeMusic();
        return false;
    }
    return true;
}

int SdlMixerAudioDevice::startEffect(int id, const std::string& path, bool loop, float volume) {
    Mix_Chunk* sound = chunk(path);
    if (!sound) return -1;
    // Choosing the channel first lets its volume be set before the first sample plays.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        Log::format("audio", "no free channel for %s", path.c_str());
        return -1;
    }
    // A sound that played out on this channel may not have been swept yet.
    if (int previous = idOnHandle(Kind::Effect, channel); previous != kInvalidId) ended(previous);
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
        Log::format("audio", "cannot play %s: %s", path.c_str(), Mix_GetError());
        return -1;
    }
    return channel;
}

void SdlMixerAudioDevice::applyVolume(int id, const Voice& voice) {
    if (voice.kind == Kind::Music) {
        Mix_VolumeMusic(mixerVolume(voice.volume));
    } else {
        Mix_Volume(voice.handle, mixerVolume(voice.volume));
    }
}

void SdlMixerAudioDevice::applyPause(int id, const Voice& voice) {
    if (voice.kind == Kind::Music) {
        Mix_PauseMusic();
    } else {
        Mix_Pause(voice.handle);
    }
}

void SdlMixerAudioDevice::applyResume(int id, const Voice& voice) {
    if (voice.kind == Kind::Music) {
        Mix_ResumeMusic();
    } else {
        Mix_Resume(voice.handle);
    }
}

void SdlMixerAudioDevice::applyStop(int id, const Voice& voice) {
    if (voice.kind == Kind::Music) {
        freeMusic();
    } else {
        Mix_HaltChannel(voice.handle);
    }
}

void SdlMixerAudioDevice::freeMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

}  // namespace engine
