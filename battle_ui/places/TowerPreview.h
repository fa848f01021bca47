#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

// What a tower would look like on a place: its attack radius ring and its picture. Built from
// "ini/gamescene/towerpreview.xml" with the macros "tower_name", "tower_level" and "radius".
class TowerPreview : public engine::Node, public NodeExt {
public:
    static constexpr const char* kDescription = "ini/gamescene/towerpreview.xml";

    // radius 0: the tower's base radius from its unit file.
    static TowerPreview* create(const std::string& name, float radius);
    bool init(const std::string& name, float radius);
    using NodeExt::init;
    engine::Node* as_node_pointer() override { return this; }

    const std::string& getTowerName() const { return name_; }
    float getRadius() const { return radius_; }
    void showRadius();
    void showTower();
    void hideRadius();
    void hideTower();
    // Runs "destroy", which takes the preview away; without that list it leaves its parent at once.
    void destroy();

private:
    // The ring (parameter "pathto_radius") spans the radius: an ellipse squashed as the range test
    // squashes distances.
    void fitRing();

    std::string name_;
    float radius_ = 0;
};
