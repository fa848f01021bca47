#pragma once

#include <array>

#include "battle/units/Unit.h"
#include "engine/core/Color.h"

// An ordinary creep: it shows an icon for every elemental effect running on it, in rows under its
// "effect_icons" node, shows the matching animations under "effect_animations", and pulses towards
// the colour of the fire, ice or electro effect it suffers.
class UnitWithFadeEffects : public Unit {
public:
    enum Tint : int { tint_fire, tint_ice, tint_electro, kTintCount };
    static constexpr int kIconCount = BattleEffect::kChannelCount;
    static constexpr int kDefaultIconsPerLine = 10;

    static UnitWithFadeEffects* create();
    static void bookProperties();

    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    void onLoaded() override;
    void update(float dt) override;

    void reorderEffectIcons();
    void checkEffectAnimations();

    engine::Node* getEffectIcon(BattleEffect::Channel channel) const { return icons_[channel]; }
    engine::Node* getEffectAnimation(BattleEffect::Channel channel) const { return animations_[channel]; }
    int getIconsPerLine() const { return iconsPerLine_; }
    const engine::Color3B& getTintColor(Tint tint) const { return tintColors_[tint]; }
    // The tint being shown, or −1 while the creep is white.
    int getShownTint() const { return shownTint_; }

private:
    bool applyColorKey(int key, const std::string& value);
    void updateTint(float dt);
    bool tintApplicable(Tint tint) const;

    std::array<engine::Node*, kIconCount> icons_{};
    std::array<engine::Node*, kIconCount> animations_{};
    int iconsPerLine_ = kDefaultIconsPerLine;
    engine::Vec2 iconGrid_;
    std::array<float, kTintCount> tintPhases_{};
    std::array<bool, kTintCount> tintShown_{};
    std::array<engine::Color3B, kTintCount> tintColors_{engine::Color3B::black(), engine::Color3B::black(),
                                                        engine::Color3B::black()};
    int shownTint_ = -1;
};
