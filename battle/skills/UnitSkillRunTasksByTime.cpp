/*
 * Counts time for a skill and runs an event list when the period is over. Without stopUnit_ both
 * lists run in the same update; with it timer_ stays past frequence_ while stopTimer_ measures the
 * pause, and the on-stop list waits for its end. A negative count_ moves away from 0 as it counts
 * down, so it sets no limit.
 */
#include "battle/skills/UnitSkillRunTasksByTime.h"

#include "app/core/split.h"
#include "battle/units/Unit.h"

bool UnitSkillRunTasksByTime::init(const pugi::xml_node& element, Unit* holder) {
    frequence_ = floatOf(element, "frequence", 0);
    stopUnit_ = boolOf(element, "stopunit", false);
    stopDuration_ = floatOf(element, "stopduration", 0);
    waitExecution_ = boolOf(element, "waitexecution", true);
    count_ = intOf(element, "count", -1);
    split(onlyStates_, element.attribute("onlystates").as_string(), ',');
    events_ = eventsOf(element.child("eventlist"));
    eventsOnStop_ = eventsOf(element.child("eventlistonstop"));
    return UnitSkill::init(element, holder);
}

void UnitSkillRunTasksByTime::update(float dt, Unit* unit) {
    // A run in progress skips the state check, since execute() may itself have taken the holder
    // out of the listed states.
    if (!execution() && !inStates(onlyStates_, unit)) return;
    timer_ += dt;
    if (timer_ <= frequence_) return;
    if (!stopUnit_) {
        // Keeps the overshoot: a period of 2 reached at 2.1 leaves 0.1 for the next.
        timer_ -= frequence_;
        execute(unit);
        stop(unit);
        return;
    }
    if (stopTimer_ < 0.001f) execute(unit);
    if (stopTimer_ < stopDuration_) {
        stopTimer_ += dt;
    } else {
        stop(unit);
        timer_ = 0;
        stopTimer_ = 0;
    }
}

void UnitSkillRunTasksByTime::execute(Unit* unit) {
    if (count_ == 0) return;
    --count_;
    events_.execute(unit);
    if (stopUnit_ && unit->isState(MachineUnit::state_move)) {
        stoppedHolder_ = true;
        unit->stop();
    }
}

void UnitSkillRunTasksByTime::stop(Unit* unit) {
    if (stoppedHolder_) {
        stoppedHolder_ = false;
        unit->move();
    }
    eventsOnStop_.execute(unit);
}

bool UnitSkillRunTasksByTime::execution() const {
    return waitExecution_ && timer_ > frequence_ && stopTimer_ <= stopDuration_;
}
