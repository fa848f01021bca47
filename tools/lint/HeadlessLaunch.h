#pragma once

#include <string>

// What a tool needs to run the game without a window: a scratch writable folder (removed at the
// end) so the player's saved data is never touched, the user data read from it, a headless view
// and the game's launch sequence. The tools that check or play content share it.
class HeadlessLaunch {
public:
    HeadlessLaunch() = default;
    ~HeadlessLaunch();
    HeadlessLaunch(const HeadlessLaunch&) = delete;
    HeadlessLaunch& operator=(const HeadlessLaunch&) = delete;

    // Takes the content from resources (when not empty) and launches the game; on failure error
    // says why, for the tool's name to prefix.
    bool start(const std::string& resources, std::string& error);
    const std::string& scratchPath() const { return scratch_; }

private:
    std::string scratch_;
    bool launched_ = false;
};
