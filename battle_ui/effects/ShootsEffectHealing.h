#pragma once

#include <string>

#include "engine/scene/Sprite.h"

class Unit;

// Sparkles that rise from a healed unit for a second, fading in and out, above everything on the map.
class ShootsEffectHealing : public engine::Sprite {
public:
    static constexpr float kDuration = 1.f;
    static constexpr int kZOrder = 999;

    // image: an image in place of the frames (may be empty); animation: "blue", "red" or none.
    static ShootsEffectHealing* create(Unit* target, const std::string& image, const std::string& animation);
    bool init(Unit* target, const std::string& image, const std::string& animation);
};
