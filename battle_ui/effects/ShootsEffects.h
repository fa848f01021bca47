#pragma once

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Node.h"

class Unit;

// The nodes that show one shot from shooter to target, for the battle layer to add to its map,
// each with its own z-order. The description is a parameter collection whose "type" picks the
// effect: "bullet", "laser", "lighting", "fire", "ice", "medic", "custom" or "freezing"; any other
// type shows nothing. Every node removes itself when done.
std::vector<IntrusivePtr<engine::Node>> ShootsEffectsCreate(Unit* shooter, Unit* target,
                                                            const std::string& description);

// Forgets the ice shards of every shooter (the battle's clean-up).
void ShootsEffectsClear();
