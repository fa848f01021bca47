#pragma once

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Node.h"

class Unit;

// The nodes that show a shot of shooter at target; the layer adds each to the map.
std::vector<IntrusivePtr<engine::Node>> ShootsEffectsCreate(Unit* shooter, Unit* target,
                                                            const std::string& description);
// Forgets the ice shards kept per target.
void ShootsEffectsClear();
