#include "battle/BattleTypes.h"

#include "battle/score/RewardScore.h"
#include "battle/units/Bullet.h"
#include "battle/units/Unit.h"
#include "framework/core/Factory.h"

void registerBattleTypes() {
    Factory& factory = Factory::shared();
    factory.book<Unit>("unit");
    // Creeps get their own class with their fade effects; the name is theirs already.
    factory.book<Unit>("creep");
    factory.book<Bullet>("bullet");
    Unit::bookProperties();
    Bullet::bookProperties();
    factory.book<RewardScore>("rewardscore");
}
