#include "battle_ui/effects/ShootsEffects.h"

std::vector<IntrusivePtr<engine::Node>> ShootsEffectsCreate(Unit*, Unit*, const std::string&) {
    return {};
}
void ShootsEffectsClear() {}
