#pragma once

#include <string_view>

// A window that may ask the battle scene to restart the level: the pause window or the results
// window. The scene tells it when the player cannot pay, and runs its events on the way.
class IRestartAsker {
public:
    virtual ~IRestartAsker() = default;
    // kind 1: the duel's play price; kind 3: the level's entry price.
    virtual void onNotEnought(int kind) = 0;
    virtual bool runAskerEvent(std::string_view name) = 0;
};
