#pragma once

#include <functional>

// The entries the host application calls, on any of its threads. None touches game state directly:
// each hands its work to the main-thread queue.
extern "C" {
// The device identifier, for the developer-device check.
void nativeSetPhoneID(const char* id);
void nativeVideoReady();
// A rewarded video of the host was watched to the end.
void nativeVideoEnd();
}

// Crystals a watched host video grants.
constexpr int kVideoRewardCrystals = 5;

// Grants a watched video's reward (money and its sound); the launch sequence installs it once the
// score counters and the audio exist. Main thread.
void setVideoRewardHandler(std::function<void(int crystals)> handler);
