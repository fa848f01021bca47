#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "framework/core/NodeComponent.h"

class Unit;

// Floating damage numbers over a unit. Each hit builds the description at "nodepath" with the
// macro "damage" set to the rounded amount and adds it to the unit at "offset", which drifts
// sideways from one number to the next. Small hits add up within 0.8 s and show once they reach 5.
class ShowDamageComponent : public NodeComponent {
public:
    static constexpr float kMinDamage = 5.f;
    static constexpr float kWindow = 0.8f;

    void load(const pugi::xml_node& element) override;
    // Listens to the unit's damage; on a node that is not a unit it does nothing.
    void onAdded() override;
    void onDamage(float amount, int colour);

    // The colour a damage colour number shows in.
    static engine::Color3B colourOf(int colour);
    const engine::Vec2& getOffset() const { return offset_; }

private:
    void show(float amount, int colour);

    std::string nodePath_;
    engine::Vec2 offset_;
    float accumulated_ = 0;
    double lastReport_ = -1e9;
    Unit* unit_ = nullptr;
};
