#include "battle_ui/BattleUiTypes.h"

#include "battle_ui/interface/HeroButton.h"
#include "framework/core/Factory.h"

void registerBattleUiTypes() {
    Factory& factory = Factory::shared();
    factory.book<HeroButton>("herobutton");
}
