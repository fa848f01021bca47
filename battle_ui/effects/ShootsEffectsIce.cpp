#include "battle_ui/effects/ShootsEffectsIce.h"

#include <algorithm>
#include <map>

#include "app/services/ImageManager.h"
#include "battle/units/Unit.h"

namespace {

// Keyed by the shooter's unique id: ids are never reused, so a new unit never finds the shards of
// one that has gone, and the registry keeps no unit alive. Never destroyed: shards left in it at
// exit must not outlive the engine's own statics.
using Registry = std::map<std::uint64_t, std::vector<IntrusivePtr<ShootsEffectsIce>>>;
Registry& registry() {
    static Registry* shards = new Registry;
    return *shards;
}

}  // namespace

ShootsEffectsIce* ShootsEffectsIce::create(const char* image, float duration) {
    auto effect = make_intrusive<ShootsEffectsIce>();
    return effect->init(image, duration) ? engine::autoreleased(std::move(effect)) : nullptr;
}

bool ShootsEffectsIce::init(const char* image, float duration) {
    if (!engine::Sprite::init()) return false;
    if (engine::SpriteFrame* frame = ImageManager::shared().frameOrImage(image)) setSpriteFrame(frame);
    duration_ = duration;
    setVisible(false);
    setOpacity(0);
    scheduleUpdate();
    return true;
}

void ShootsEffectsIce::update(float dt) {
    elapsed_ += dt;
    float remaining = getRemaining();
    if (remaining <= 0) {
        IntrusivePtr<ShootsEffectsIce> hold(this);
        leaveRegistry();
        removeFromParent();
        return;
    }
    if (elapsed_ < kShowDelay) return;
    setVisible(true);
    setOpacity(std::uint8_t(200 * std::min(1.f, remaining)));
}

const std::vector<IntrusivePtr<ShootsEffectsIce>>* ShootsEffectsIce::registered(const Unit* shooter) {
    auto found = registry().find(shooter->uniqueId());
    return found == registry().end() ? nullptr : &found->second;
}

void ShootsEffectsIce::add(const Unit* shooter, ShootsEffectsIce* shard) {
    shard->owner_ = shooter->uniqueId();
    registry()[shard->owner_].emplace_back(shard);
}

void ShootsEffectsIce::clearRegistry() {
    registry().clear();
}

std::size_t ShootsEffectsIce::registeredShooters() {
    return registry().size();
}

void ShootsEffectsIce::leaveRegistry() {
    auto found = registry().find(owner_);
    if (found == registry().end()) return;
    std::erase_if(found->second,
                  [this](const IntrusivePtr<ShootsEffectsIce>& shard) { return shard.get() == this; });
    if (found->second.empty()) registry().erase(found);
}
