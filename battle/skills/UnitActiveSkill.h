#pragma once

#include <string>
#include <vector>

#include "battle/skills/UnitSkill.h"
#include "engine/core/Geometry.h"
#include "framework/core/EventsList.h"

// A skill the player aims at a point: on a road (or anywhere, when melee) it runs its event list
// on the holder and drops an ability unit of its kind there.
class UnitActiveSkill : public UnitSkill {
public:
    // Roads within this distance of the point take the skill.
    static constexpr float kRoadReach = 100;

    bool init(const pugi::xml_node& element, Unit* holder) override;
    // Whether the skill starts: the point lies near a road of its kind's layer, or it is melee.
    virtual bool startExecution(const engine::Vec2& point);
    virtual const std::string& getName() const { return name_; }
    void update(float dt, Unit* unit) override;
    bool execution() const override { return executing_; }

    const std::string& getSkillName() const { return skillName_; }
    const engine::Vec2& getPosition() const { return position_; }
    int getCount() const { return count_; }

private:
    void execute(Unit* unit);
    void stop(Unit* unit);

    std::string skillName_;
    std::string name_;
    bool melee_ = false;
    bool stopUnit_ = true;
    float stopDuration_ = 0;
    bool waitExecution_ = true;
    int count_ = -1;
    std::vector<std::string> onlyStates_;
    EventsList events_;
    EventsList eventsOnStop_;
    engine::Vec2 position_;
    bool executing_ = false;
    float timer_ = 0;
    float stopTimer_ = 0;
};
