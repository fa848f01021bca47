#pragma once

#include <cstdint>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Sprite.h"

class Unit;

// One shard of ice on the ground around a freezing shooter. It shows 0.2 s after it is made,
// fades over its last second and removes itself when its time is over. The shards of one shooter
// are registered under it, so that its next shot extends them instead of adding more.
class ShootsEffectsIce : public engine::Sprite {
public:
    static constexpr float kShowDelay = 0.2f;

    static ShootsEffectsIce* create(const char* image, float duration);
    bool init(const char* image, float duration);

    void update(float dt) override;
    // From now on it lasts `duration` more seconds.
    void resetDuration(float duration) { duration_ = elapsed_ + duration; }
    float getRemaining() const { return duration_ - elapsed_; }

    // The live shards registered under a shooter; null when it has none.
    static const std::vector<IntrusivePtr<ShootsEffectsIce>>* registered(const Unit* shooter);
    static void add(const Unit* shooter, ShootsEffectsIce* shard);
    static void clearRegistry();
    static std::size_t registeredShooters();

private:
    void leaveRegistry();

    float duration_ = 0;
    float elapsed_ = 0;
    std::uint64_t owner_ = 0;
};
