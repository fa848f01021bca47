/*
 * Loads the library and binds its exported functions by name; RTLD_NOW makes an unresolved
 * function fail here rather than at its first call.
 */
#include "desktop/GameLibrary.h"

#include <dlfcn.h>

#include <type_traits>

bool GameLibrary::open(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW);
    if (!handle_) {
        const char* reason = dlerror();
        error_ = reason ? reason : "cannot load " + path;
        return false;
    }
    bool complete = true;
    auto find = [&](auto& entry, const char* name) {
        // The cast takes its type from the member passed in, so the signature declared there must
        // match the library's. A missing entry does not stop the search, but error_ keeps the
        // first missing name.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle_, name));
        if (!entry && complete) {
            error_ = path + " does not export " + name;
            complete = false;
        }
    };
    find(init, game_entry::kInit);
    find(contextAttributes, game_entry::kContextAttributes);
    find(launch, game_entry::kLaunch);
    find(background, game_entry::kBackground);
    find(foreground, game_entry::kForeground);
    find(lowMemory, game_entry::kLowMemory);
    find(installHostBridge, game_entry::kInstallHostBridge);
    find(setStartOptions, game_entry::kSetStartOptions);
    find(runSummary, game_entry::kRunSummary);
    find(setPhoneID, game_entry::kSetPhoneID);
    find(videoReady, game_entry::kVideoReady);
    find(videoEnd, game_entry::kVideoEnd);
    return complete;
}
