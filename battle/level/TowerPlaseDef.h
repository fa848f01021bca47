#pragma once

#include <string>

#include "engine/core/Geometry.h"

// One tower place as a map describes it.
struct TowerPlaseDef {
    engine::Vec2 position;
    bool active = false;
    // Set only for the places of the opponent's board in a duel.
    bool second = false;
    // Comma list of the angles a tower built here may turn to; "" for any.
    std::string towerAngles;
};
