#pragma once

#include "battle/units/Unit.h"

// A paratrooper: it walks the board's path grid up to the creeps it sees and fights them hand to
// hand, and looks for the nearest creep again when the one it fights is out of reach.
class UnitDesant : public Unit {
public:
    // Seconds in the move state before a walking desant looks for a creep to walk to.
    static constexpr float kSearchDelay = 0.5f;

    static UnitDesant* create();
    static void bookProperties();

    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    void update(float dt) override;
    void on_move() override;

    virtual bool stopOnFindTarget() const { return true; }
    virtual engine::Vec2 getBasePosition() const { return basePosition_; }
    virtual void setBasePosition(const engine::Vec2& position) { basePosition_ = position; }
    // Along the grid's path to the first target; nothing without a path.
    void moveToTarget();

    float getHandRadius() const { return handRadius_; }
    float getHandRadiusSector() const { return handRadiusSector_; }

protected:
    // Seeks and closes in on targets; the plain unit update follows.
    void desantUpdate(float dt);
    float reachTo(const Unit* target) const;

private:
    bool applyDesantKey(int key, const std::string& value);

    float handRadius_ = 60;
    float handRadiusSector_ = 30;
    engine::Vec2 basePosition_;
    float searchTimer_ = 0;
};
