#pragma once

#include <string>

#include "game/GameEntry.h"

// The game library, opened with dlopen, and the entries it exports (game/GameEntry.h).
class GameLibrary {
public:
    static constexpr const char* kFileName = "libdeckguard_game.so";

    GameLibrary() = default;
    GameLibrary(const GameLibrary&) = delete;
    GameLibrary& operator=(const GameLibrary&) = delete;

    // False, with the reason in error(), when the file cannot be loaded or lacks an entry.
    bool open(const std::string& path);
    const std::string& error() const { return error_; }

    void (*init)() = nullptr;
    DeckguardContextAttributes (*contextAttributes)() = nullptr;
    bool (*launch)() = nullptr;
    void (*background)() = nullptr;
    void (*foreground)() = nullptr;
    // A desktop sends no memory warnings; found all the same, so that a library lacking an entry
    // is refused whatever the host uses.
    void (*lowMemory)() = nullptr;
    void (*installHostBridge)(HostBridge*) = nullptr;
    void (*setStartOptions)(const DeckguardStartOptions*) = nullptr;
    const char* (*runSummary)() = nullptr;
    void (*setPhoneID)(const char*) = nullptr;
    void (*videoReady)() = nullptr;
    void (*videoEnd)() = nullptr;

private:
    // Never closed: the game's services live until the process ends and may still be reached
    // from static destructors.
    void* handle_ = nullptr;
    std::string error_;
};
