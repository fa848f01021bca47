/*
 * A two-state switch driven by time and by hits. active_ selects the running counters: time_ and
 * damage_ while off, timeActive_ and damageActive_ while on. When one runs out it is refilled, and
 * toggle() flips the state and informs the holder.
 */
#include "battle/skills/UnitSkillCounter.h"

#include "battle/units/Unit.h"

bool UnitSkillCounter::init(const pugi::xml_node& element, Unit* holder) {
    auto read = [&](const char* name, Counter& counter) {
        pugi::xml_attribute attribute = element.attribute(name);
        counter.enabled = bool(attribute);
        counter.max = counter.left = floatOf(element, name, 0);
    };
    read("damage", damage_);
    read("damageactive", damageActive_);
    read("time", time_);
    read("timeactive", timeActive_);
    type_ = element.attribute("skilltype").as_string();
    value_ = floatOf(element, "skillvalue", 0);
    return UnitSkill::init(element, holder);
}

void UnitSkillCounter::update(float dt, Unit*) {
    Counter& counter = active_ ? timeActive_ : time_;
    if (!counter.enabled) return;
    counter.left -= dt;
    if (counter.left > 0) return;
    counter.reset();
    toggle();
}

void UnitSkillCounter::onDamage(float, int) {
    Counter& counter = active_ ? damageActive_ : damage_;
    if (!counter.enabled) return;
    counter.left -= 1;
    // Each hit takes 1 whatever its damage, and less than 1 left means done: a limit of 3 switches
    // on the third hit, 2.5 on the second.
    if (counter.left >= 1) return;
    counter.reset();
    toggle();
}

void UnitSkillCounter::toggle() {
    if (active_)
        executeBack();
    else
        execute();
}

void UnitSkillCounter::execute() {
    active_ = true;
    holder_->skillActivated(this);
}

void UnitSkillCounter::executeBack() {
    // Either counter may have ended the active phase, so both are refilled; the other would
    // otherwise carry its remainder into the next one.
    damageActive_.reset();
    timeActive_.reset();
    active_ = false;
    holder_->skillDeactivated(this);
}
