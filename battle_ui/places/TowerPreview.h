#pragma once

#include <string>

#include "engine/scene/Node.h"

// What a tower would look like on a place: its attack radius ring and its picture.
class TowerPreview : public engine::Node {
public:
    // radius 0: the tower's base radius from its unit file.
    static TowerPreview* create(const std::string& name, float radius);
    bool init(const std::string& name, float radius);

    void showRadius();
    void showTower();
    void hideRadius();
    void hideTower();
    // Leaves its parent.
    void destroy();
};
