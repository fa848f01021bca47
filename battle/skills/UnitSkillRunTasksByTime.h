#pragma once

#include <string>
#include <vector>

#include "battle/skills/UnitSkill.h"
#include "framework/core/EventsList.h"

// Runs its event list on the holder every so often, a given number of times, and its on-stop list
// after each run; it may hold a walking holder still while it runs.
class UnitSkillRunTasksByTime : public UnitSkill {
public:
    bool init(const pugi::xml_node& element, Unit* holder) override;
    void update(float dt, Unit* unit) override;
    bool execution() const override;

    int getCount() const { return count_; }

private:
    void execute(Unit* unit);
    void stop(Unit* unit);

    float frequence_ = 0;
    bool stopUnit_ = false;
    float stopDuration_ = 0;
    bool waitExecution_ = true;
    int count_ = -1;
    std::vector<std::string> onlyStates_;
    EventsList events_;
    EventsList eventsOnStop_;
    float timer_ = 0;
    float stopTimer_ = 0;
    bool stoppedHolder_ = false;
};
