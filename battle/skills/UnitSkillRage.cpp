/*
 * Alternates between waiting frequence_ seconds and raging for duration_ seconds, restarting
 * timer_ at each switch. execute() records the velocity, damage and channel rates of the chosen
 * units in affected_, then multiplies them; stop() writes the records back and empties the list.
 * The holder's death also goes through stop(), so its allies do not keep the changed values.
 */
#include "battle/skills/UnitSkillRage.h"

#include <cstdlib>

#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"

namespace {

// The position here is also the index into Affected's rateLow and rateHigh, and the loops run to
// 4, so this list, those arrays and the loops must change together.
constexpr BattleEffect::Channel kRaged[] = {BattleEffect::ice, BattleEffect::fire, BattleEffect::poison,
                                            BattleEffect::electro};

}  // namespace

bool UnitSkillRage::init(const pugi::xml_node& element, Unit* holder) {
    // The members serve as their own fallbacks, so an absent attribute leaves the value unchanged.
    radius_ = floatOf(element, "radius", radius_);
    frequence_ = floatOf(element, "frequence", frequence_);
    duration_ = floatOf(element, "duration", duration_);
    rageRate_ = floatOf(element, "rageRate", rageRate_);
    velocityRate_ = floatOf(element, "velocityRate", velocityRate_);
    maxTargets_ = unsigned(floatOf(element, "maxtargets", float(maxTargets_)));
    return UnitSkill::init(element, holder);
}

void UnitSkillRage::update(float dt, Unit* unit) {
    timer_ += dt;
    if (!active_ && timer_ > frequence_) {
        timer_ = 0;
        execute(unit);
    } else if (active_ && timer_ >= duration_) {
        timer_ = 0;
        stop(unit);
    }
}

void UnitSkillRage::execute(Unit* unit) {
    // Set before the board is looked up, so without a board the rage still runs its time, with
    // nobody affected.
    active_ = true;
    GameBoard* board = unit->getGameBoard();
    if (!board) return;
    GameBoard::Units around;
    board->getTargetsByRadius(around, unit->getPosition(), radius_);
    unsigned count = 0;
    for (const IntrusivePtr<Unit>& ally : around) {
        if (ally->getType() != unit->getType()) continue;
        BattleEffect& effect = ally->getEffect();
        // The record has to be filled before anything is multiplied, because stop() restores these
        // values instead of dividing: a velocity of 40 at a rate of 1.5 becomes 60 and later
        // returns to exactly 40.
        Affected before;
        before.id = ally->getId();
        before.velocity = ally->getMover().getDefaultVelocity();
        before.damageLow = effect.getDamageLow();
        before.damageHigh = effect.getDamageHigh();
        for (int i = 0; i < 4; ++i) {
            before.rateLow[i] = effect.channel(kRaged[i]).rateLow;
            before.rateHigh[i] = effect.channel(kRaged[i]).rateHigh;
            effect.channel(kRaged[i]).rateLow *= rageRate_;
            effect.channel(kRaged[i]).rateHigh *= rageRate_;
        }
        affected_.push_back(before);
        ally->getMover().setDefaultVelocity(before.velocity * velocityRate_);
        effect.setDamage(before.damageLow * rageRate_, before.damageHigh * rageRate_);
        ally->runEvent("on_rage");
        if (++count > maxTargets_) break;
    }
    unit->runEvent("on_rage_initiator");
    char name[] = "on_rage_initiator_rand0";
    // sizeof counts the terminating zero, so this index is the last visible character; the name
    // ends in rand0, rand1 or rand2.
    name[sizeof name - 2] = char('0' + lrand48() % 3);
    unit->runEvent(name);
}

void UnitSkillRage::stop(Unit* unit) {
    active_ = false;
    GameBoard* board = unit ? unit->getGameBoard() : nullptr;
    if (board) {
        for (const Affected& before : affected_) {
            for (const IntrusivePtr<Unit>& ally : board->getUnits()) {
                // Units are found again by id rather than by a kept pointer, so one that has left
                // the board meanwhile is simply not found.
                if (ally->getId() != before.id) continue;
                BattleEffect& effect = ally->getEffect();
                ally->getMover().setDefaultVelocity(before.velocity);
                effect.setDamage(before.damageLow, before.damageHigh);
                for (int i = 0; i < 4; ++i) {
                    effect.channel(kRaged[i]).rateLow = before.rateLow[i];
                    effect.channel(kRaged[i]).rateHigh = before.rateHigh[i];
                }
                ally->runEvent("on_rage_stop");
                break;
            }
        }
    }
    // Emptied even when there was no board, otherwise the next rage's end would write these old
    // values back.
    affected_.clear();
}

void UnitSkillRage::onHolderDeath() {
    // Outside a rage affected_ is empty, so this restores nothing.
    stop(holder_);
}
