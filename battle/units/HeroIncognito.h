#pragma once

#include "battle/units/Hero.h"

// A hero that jumps to a random point of a road when a hit takes it below 30 % of its health, a
// few times per life and not more often than its frequency allows.
class HeroIncognito : public Hero {
public:
    static constexpr float kTeleportBelow = 0.3f;
    static constexpr float kHealthAfterTeleport = 0.35f;
    // Draws of a point before the hero gives up on teleporting this time.
    static constexpr int kTeleportAttempts = 16;

    static HeroIncognito* create();
    static void bookProperties();

    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    void update(float dt) override;
    void setCurrentHealth(float value) override;
    void resurrect() override;
    // False when no road has a segment or no drawn point can be reached.
    bool teleport();

    int getTeleportsLeft() const { return teleportsLeft_; }
    float getTeleportTimer() const { return teleportTimer_; }

private:
    bool applyIncognitoKey(int key, const std::string& value);
    float healthFraction() const;

    float frequency_ = 60;
    float teleportTimer_ = 60;
    int teleportsLeft_ = 2;
    int teleports_ = 2;
};
