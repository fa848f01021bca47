/*
 * Ties text names to the battle's C++ classes, covering bullets, the reward score and the battle
 * events as well as units. One function does it all in a straight run and keeps no state of its
 * own; the bookings live in the shared factory and behind the static property calls. It has to run
 * before one of these names is asked for.
 */
#include "battle/BattleTypes.h"

#include "battle/events/EventAreaDamage.h"
#include "battle/events/EventCreateEffect.h"
#include "battle/events/EventCreateUnitReverseRoute.h"
#include "battle/events/EventDestroyTarget.h"
#include "battle/events/EventGrid.h"
#include "battle/events/EventHeroMoveTo.h"
#include "battle/events/EventHeroTestDrive.h"
#include "battle/events/EventRateTowers.h"
#include "battle/score/RewardScore.h"
#include "battle/units/Bullet.h"
#include "battle/units/HeroIncognito.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitBombingAirship.h"
#include "battle/units/UnitCharger.h"
#include "battle/units/UnitRobot.h"
#include "battle/units/UnitRocket.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "framework/core/Factory.h"

void registerBattleTypes() {
    Factory& factory = Factory::shared();
    factory.book<Unit>("unit");
    // The name need not echo the class: "creep" stands for UnitWithFadeEffects, while plain Unit
    // is "unit".
    factory.book<UnitWithFadeEffects>("creep");
    factory.book<UnitCharger>("charger");
    factory.book<UnitBombingAirship>("bombing_airship");
    factory.book<UnitDesant>("desant");
    factory.book<Hero>("hero");
    factory.book<HeroIncognito>("heroincognito");
    factory.book<UnitRobot>("robot");
    factory.book<UnitRocket>("unitrocket");
    factory.book<Bullet>("bullet");
    // Called on the classes, so no object need exist yet. UnitRoadMover books properties without
    // having a factory name here.
    Unit::bookProperties();
    Bullet::bookProperties();
    UnitWithFadeEffects::bookProperties();
    UnitRoadMover::bookProperties();
    UnitDesant::bookProperties();
    Hero::bookProperties();
    HeroIncognito::bookProperties();
    factory.book<RewardScore>("rewardscore");
    // EventCreateUnit, like UnitDesant, Hero and UnitRoadMover, is declared through another
    // class's header, so dropping a seemingly unrelated include can break the build.
    factory.book<EventCreateUnit>("createunit");
    factory.book<EventCreateUnitReverseRoute>("createunit_reverseroute");
    factory.book<EventAreaDamage>("areadamage");
    factory.book<EventCreateEffect>("createeffect");
    factory.book<EventDestroyTarget>("destroytarget");
    factory.book<EventRateTowers>("ratetowers");
    factory.book<EventHeroMoveTo>("heromove");
    factory.book<EventHeroTestDrive>("herotestsrive");
    factory.book<EventGrid>("eventgrid");
}
