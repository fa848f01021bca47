#include "battle/BattleTypes.h"

#include "battle/RewardScore.h"
#include "battle/units/Unit.h"
#include "framework/core/Factory.h"

void registerBattleTypes() {
    Factory& factory = Factory::shared();
    factory.book<Unit>("unit");
    // Creeps get their own class with their fade effects; the name is theirs already.
    factory.book<Unit>("creep");
    Unit::bookProperties();
    factory.book<RewardScore>("rewardscore");
}
