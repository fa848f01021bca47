#pragma once

#include "battle_ui/effects/IndicatorNode.h"
#include "engine/scene/ProgressTimer.h"

// A tower's or hero's health bar: the battle screen's bar frames, filled from the left by a
// progress timer. It shows no armour.
class ProgressIndicatorNode : public IndicatorNode {
public:
    static ProgressIndicatorNode* create();

    void setProgressHealth(float fraction) override;
    void setProgressArmor(float fraction) override {}
    void displayArmor(bool visible) override {}

    // Null when the frame "gamescene::hp_progress.png" is not loaded.
    engine::ProgressTimer* getTimer() const { return timer_; }

protected:
    void build() override;

private:
    engine::ProgressTimer* timer_ = nullptr;
};
