#pragma once

#include <string>

// Loads what a unit kind draws (its atlases, by the kind's name as the group) before the kind first
// appears in a battle. The level's loading screen knows the groups and registers itself while it
// lives; without it nothing is loaded, and the battle draws from what is already there.
class InGameResources {
public:
    virtual ~InGameResources() = default;
    virtual void loadInGameResources(const std::string& group) = 0;

    // Null when no loader is registered.
    static InGameResources* current() { return current_; }
    // A loader registers itself and takes itself off (null) before it goes.
    static void setCurrent(InGameResources* loader) { current_ = loader; }

private:
    inline static InGameResources* current_ = nullptr;
};
