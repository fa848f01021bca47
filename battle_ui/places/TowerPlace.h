#pragma once

#include <string>

#include "battle/level/TowerPlaseDef.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

// A place on the map where a tower can be built: its marker (with the idle look shown while a
// tower card is dragged), its index in the layer's list and what the board keeps on it.
class TowerPlace : public engine::Node, public NodeExt {
public:
    // A tap this far to the side of a place still hits it; vertically the reach shrinks by
    // "isometricValue".
    static constexpr float kClickRadius = 70;
    static constexpr const char* kLook = "ini/gamescene/tower_place.xml";
    static constexpr const char* kLookOpponent = "ini/gamescene/online_tower_place_opponent.xml";

    static TowerPlace* create(const TowerPlaseDef& definition);
    bool init(const TowerPlaseDef& definition);
    // An inactive place at the origin, for tools that build its description.
    bool init() override { return init(TowerPlaseDef{}); }
    engine::Node* as_node_pointer() override { return this; }

    // distance receives the straight distance to the position, accepted or not.
    bool checkClick(engine::Vec2 position, float& distance) const;
    void showIdle();
    void hideIdle();
    // Makes the place active and loads its look again.
    void setActive();
    bool getActive() const { return definition_.active; }
    int getIndex() const { return index_; }
    void setIndex(int index) { index_ = index; }
    unsigned getCost() const { return cost_; }
    void setCost(unsigned cost) { cost_ = cost; }
    const std::string& getTowerAngles() const { return definition_.towerAngles; }
    void setTowerAngles(const std::string& angles) { definition_.towerAngles = angles; }
    // The definition the board sees for this place; it lives as long as the place.
    const TowerPlaseDef& getDefinition() const { return definition_; }

private:
    void loadLook();

    unsigned cost_ = 0;
    int index_ = 0;
    TowerPlaseDef definition_;
};
