/*
 * Keeps one shared table of animations by name, holding a reference to each entry while it stays
 * in the table.
 */
#include "engine/actions/AnimationCache.h"

namespace engine {

AnimationCache& AnimationCache::instance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, std::string name) {
    if (animation) animations_.insert_or_assign(std::move(name), RefPtr<Animation>(animation));
}

Animation* AnimationCache::getAnimation(std::string_view name) const {
    auto it = animations_.find(name);
    // The pointer is borrowed: a caller that keeps it past a removal or replacement needs its own
    // reference.
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(std::string_view name) {
    // Erased through the iterator, since unordered_map accepts a string_view key in erase only
    // from C++23.
    auto it = animations_.find(name);
    if (it != animations_.end()) animations_.erase(it);
}

}  // namespace engine
