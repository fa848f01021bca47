#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "battle/units/Unit.h"

// A projectile: a unit of its own that flies from a spawn point to a point on its target along a
// straight line or a parabola, faces its flight, and applies the shooter's damage when it lands.
// Its description keeps it in readyfire while it flies and leads "die" into death.
class Bullet : public Unit {
public:
    enum Trajectory : int { line = 0, parabolic = 1 };
    // Flight times below this would divide by zero or never end.
    static constexpr float kMinParabolicDuration = 0.01f;

    static Bullet* create();
    Bullet();
    static void bookProperties();

    // Built from the shooter's bullet file for one target of shot index; null when the file does
    // not build a bullet. The caller adds it to the board.
    static IntrusivePtr<Bullet> fire(Unit* shooter, Unit* target, unsigned index);

    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    using Unit::setProperty;

    void setParams(Unit* shooter, Unit* target, float rotation, const engine::Vec2& point);
    void prepare();
    void updateTargetPoint();

    void readyfire_update(float dt) override;
    void on_die() override;

    int getTrajectory() const { return trajectory_; }
    bool isSteering() const { return steering_; }
    bool isStuck() const { return stuck_; }
    float getParabolicHeight() const { return parabolicHeight_; }
    float getParabolicDuration() const { return parabolicDuration_; }
    const engine::Vec2& getTargetPoint() const { return targetPoint_; }
    const engine::Vec2& getAimOffset() const { return aimOffset_; }
    Unit* getShooter() const { return shooter_.get(); }
    Unit* getBulletTarget() const { return target_.get(); }
    int getBulletDamageColor() const { return damageColour_; }
    void setBulletDamageColor(int colour) { damageColour_ = colour; }

private:
    bool applyBulletKey(int key, const std::string& value);
    engine::Vec2 computePosition(float dt);
    engine::Vec2 computePositionLine(float dt);
    engine::Vec2 computePositionParabolic(float dt);
    void turn(const engine::Vec2& position);
    void moveTo(const engine::Vec2& position);
    void hit();
    void stickInto(Unit* target);
    engine::Vec2 bodyPartOffset(Unit* target) const;

    int damageColour_ = 0;
    std::string bodyPart_;
    int trajectory_ = line;
    IntrusivePtr<Unit> shooter_;
    IntrusivePtr<Unit> target_;
    engine::Vec2 startPoint_;
    engine::Vec2 targetPoint_;
    engine::Vec2 aimOffset_;
    bool steering_ = false;
    bool stuck_ = false;
    float parabolicHeight_ = 0;
    float elapsed_ = 0;
    float parabolicDuration_;
};
