#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/actions/Animation.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Process-wide animations by name (the action language keys them by their frame description).
// Entries stay until removed; main thread only.
class AnimationCache {
public:
    static AnimationCache& instance();

    // Replaces an entry of the same name; a null animation is ignored.
    void addAnimation(Animation* animation, std::string name);
    // Null when absent.
    Animation* getAnimation(std::string_view name) const;
    void removeAnimation(std::string_view name);
    void clear() { animations_.clear(); }
    std::size_t size() const { return animations_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    AnimationCache() = default;

    std::unordered_map<std::string, RefPtr<Animation>, Hash, std::equal_to<>> animations_;
};

}  // namespace engine
