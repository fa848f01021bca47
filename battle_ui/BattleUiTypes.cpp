#include "battle_ui/BattleUiTypes.h"

#include "battle_ui/effects/IndicatorNode.h"
#include "battle_ui/effects/ProgressIndicatorNode.h"
#include "battle_ui/effects/ShowDamageComponent.h"
#include "battle_ui/hand/CardWidgetTypes.h"
#include "battle_ui/interface/GameInterface.h"
#include "battle_ui/interface/HeroButton.h"
#include "battle_ui/places/TowerMenuTypes.h"
#include "battle_ui/places/TowerPlace.h"
#include "battle_ui/windows/BattleWindowsTypes.h"
#include "framework/core/Factory.h"

void registerBattleUiTypes() {
    Factory& factory = Factory::shared();
    factory.book<IndicatorNode>("indicator_node");
    factory.book<ProgressIndicatorNode>("progressindicator_node");
    factory.book<ShowDamageComponent>("show_damage_component");
    factory.book<HeroButton>("herobutton");
    // Loaded into the objects the battle makes; booked so that tools can build their descriptions.
    factory.book<GameInterface>("gameinterface");
    factory.book<TowerPlace>("towerplace");
    // The parts of the battle screen that book their own names and property ids.
    registerTowerMenuTypes();
    registerBattleWindowsTypes();
    registerCardWidgetTypes();
}
