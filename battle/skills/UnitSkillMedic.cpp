/*
 * Heals in cycles: update() waits until timer_ passes frequence_, execute() heals the hurt creeps
 * in range, and after duration_ seconds stop() sends the unit on and the wait restarts.
 * executing_, which holds the unit still, is set only when somebody was healed; a fruitless
 * attempt still lets the phase run its time.
 */
#include "battle/skills/UnitSkillMedic.h"

#include <algorithm>

#include "app/core/split.h"
#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "battle/units/Unit.h"

bool UnitSkillMedic::init(const pugi::xml_node& element, Unit* holder) {
    radius_ = floatOf(element, "radius", 0);
    frequence_ = floatOf(element, "frequence", 0);
    health_ = floatOf(element, "health", 0);
    duration_ = floatOf(element, "duration", 0);
    effect_ = element.attribute("effect_description").as_string();
    maxTargets_ = intOf(element, "maxtargets", 0);
    split(units_, element.attribute("units").as_string(), ',');
    return UnitSkill::init(element, holder);
}

void UnitSkillMedic::update(float dt, Unit* unit) {
    timer_ += dt;
    // timer_ keeps growing during the healing phase, so this test stays passed until the phase
    // ends and resets it.
    if (timer_ <= frequence_) return;
    // An activeTime_ still near 0 marks the phase's first frame, which keeps the healing from
    // repeating on later frames.
    if (activeTime_ < 0.001f) execute(unit);
    if (activeTime_ < duration_) {
        activeTime_ += dt;
    } else {
        stop(unit);
        timer_ = 0;
        activeTime_ = 0;
    }
}

bool UnitSkillMedic::heals(const Unit* patient) const {
    if (patient->getType() != UnitType::creep) return false;
    return units_.empty() || std::find(units_.begin(), units_.end(), patient->getName()) != units_.end();
}

void UnitSkillMedic::execute(Unit* unit) {
    GameBoard* board = unit->getGameBoard();
    if (!board) return;
    GameBoard::Units candidates;
    board->getTargetsByRadius(candidates, unit->getPosition(), radius_);
    int remaining = maxTargets_;
    bool healed = false;
    for (const IntrusivePtr<Unit>& patient : candidates) {
        // Creeps at full health are passed over before counting, so they use up no target.
        if (!heals(patient.get()) || patient->getCurrentHealth() >= patient->getHealth()) continue;
        // Capped at full health: 80 of 100 healed by 30 gives 100.
        patient->setCurrentHealth(std::min(patient->getCurrentHealth() + health_, patient->getHealth()));
        if (IGameLayer* layer = board->getGameLayer()) layer->createShootEffect(unit, patient.get(), effect_);
        healed = true;
        // Decremented before the test, so a limit of 2 stops after the second patient, while 0
        // goes to -1 and sets no limit.
        if (--remaining == 0) break;
    }
    if (!healed) return;
    executing_ = true;
    unit->stop();
    unit->runEvent("on_healing");
}

void UnitSkillMedic::stop(Unit* unit) {
    executing_ = false;
    unit->move();
}
