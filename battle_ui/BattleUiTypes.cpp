#include "battle_ui/BattleUiTypes.h"

#include "battle_ui/effects/IndicatorNode.h"
#include "battle_ui/effects/ProgressIndicatorNode.h"
#include "battle_ui/effects/ShowDamageComponent.h"
#include "framework/core/Factory.h"

void registerBattleUiTypes() {
    Factory& factory = Factory::shared();
    factory.book<IndicatorNode>("indicator_node");
    factory.book<ProgressIndicatorNode>("progressindicator_node");
    factory.book<ShowDamageComponent>("show_damage_component");
}
