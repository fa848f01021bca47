/*
 * Runs an aimed skill in two stages: startExecution() stores the point and decides whether the
 * skill begins, then update() does the work while executing_ is set. execute() spends a use, runs
 * the events and creates the ability unit; stop() runs the closing events and clears executing_.
 * With stopUnit_ the two are separated by stopDuration_ seconds, otherwise they happen in one
 * frame.
 */
#include "battle/skills/UnitActiveSkill.h"

#include "app/core/split.h"
#include "battle/board/GameBoard.h"
#include "battle/routes/RouteGeometry.h"
#include "battle/units/Hero.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitInfo.h"

bool UnitActiveSkill::init(const pugi::xml_node& element, Unit* holder) {
    skillName_ = element.attribute("skillname").as_string();
    name_ = element.attribute("name").as_string();
    melee_ = boolOf(element, "melee", false);
    stopUnit_ = boolOf(element, "stopunit", true);
    stopDuration_ = floatOf(element, "stopduration", 0);
    waitExecution_ = boolOf(element, "waitexecution", true);
    count_ = intOf(element, "count", -1);
    split(onlyStates_, element.attribute("onlystates").as_string(), ',');
    events_ = eventsOf(element.child("eventlist"));
    eventsOnStop_ = eventsOf(element.child("eventlistonstop"));
    return UnitSkill::init(element, holder);
}

bool UnitActiveSkill::startExecution(const engine::Vec2& point) {
    position_ = point;
    GameBoard* board = holder_->getGameBoard();
    // The layer is that of the ability unit called name_, not the holder's.
    unsigned layer = UnitInfo::shared().info(name_).layer;
    bool onRoad = board && checkPointOnRoute(board->getCreepsRoutes(), point, kRoadReach, layer);
    executing_ = onRoad || melee_;
    return executing_;
}

void UnitActiveSkill::update(float dt, Unit* unit) {
    // Outside the allowed states the skill pauses: it stays executing and its timers keep their
    // values.
    if (!executing_ || !inStates(onlyStates_, unit)) return;
    if (!stopUnit_) {
        timer_ += dt;
        execute(unit);
        stop(unit);
        return;
    }
    // A stopTimer_ still near 0 marks the first frame, so later frames do not execute again. With
    // a duration of 1 and frames of 0.25, the first frame executes and the fifth stops; a duration
    // of 0 does both at once.
    if (stopTimer_ < 0.001f) execute(unit);
    if (stopTimer_ >= stopDuration_) {
        stop(unit);
        timer_ = 0;
        stopTimer_ = 0;
    } else {
        stopTimer_ += dt;
    }
}

void UnitActiveSkill::execute(Unit* unit) {
    // Only a count of exactly 0 refuses, so the default of -1 acts as unlimited.
    if (count_ == 0) return;
    --count_;
    if (auto* hero = dynamic_cast<Hero*>(unit)) {
        hero->skillExecution(true);
        if (stopUnit_) {
            hero->stop();
            hero->moveTo(hero->getPosition());
        }
    }
    events_.execute(unit);
    // A melee skill drops its unit where the holder stands now, whatever point was aimed at.
    if (melee_) position_ = unit->getPosition();
    if (GameBoard* board = unit->getGameBoard()) board->createActiveSkillUnit(name_, position_, 999, 1);
}

void UnitActiveSkill::stop(Unit* unit) {
    eventsOnStop_.execute(unit);
    executing_ = false;
    if (auto* hero = dynamic_cast<Hero*>(unit)) hero->skillExecution(false);
}
