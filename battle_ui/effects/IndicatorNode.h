#pragma once

#include "battle/units/HealthIndicator.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// A unit's health bar: a red background with a green bar over it, and an armour row above them
// (dark orange under yellow). Bars are IndicatorWidth wide at full and 4 high.
class IndicatorNode : public engine::Node, public HealthIndicator {
public:
    static constexpr float IndicatorWidth = 30.f;
    static constexpr float kBarHeight = 4.f;

    static IndicatorNode* create();
    bool init() override;

    // Fractions are clamped to 0..1.
    void setProgressHealth(float fraction) override;
    void setProgressArmor(float fraction) override;
    void displayArmor(bool visible) override;

    // Null when "images/square.png" is missing (the bars are then left out).
    engine::Sprite* getHealthBar() const { return health_; }
    engine::Sprite* getArmorBar() const { return armor_; }

protected:
    virtual void build();

private:
    engine::Sprite* bar(engine::Color3B colour, float y);

    engine::Sprite* health_ = nullptr;
    engine::Sprite* armor_ = nullptr;
    engine::Sprite* armorBack_ = nullptr;
};
