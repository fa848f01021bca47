#include "battle_ui/windows/BattleWindowsTypes.h"

#include "battle_ui/dialogs/DialogLayer.h"
#include "battle_ui/dialogs/LevelSummaryLayer.h"
#include "battle_ui/dialogs/PopUp.h"
#include "battle_ui/rewards/UIReward.h"
#include "battle_ui/windows/GamePauseLayer.h"
#include "battle_ui/windows/LevelStatisticLayer.h"
#include "framework/core/Factory.h"
#include "framework/core/xmlLoader.h"

void registerBattleWindowsTypes() {
    xmlLoader::bookProperty("usedialog", kPropertyUseDialog);
    // The windows are made by the battle with what they show; their descriptions name their
    // types so that the linter and previews build them as they are.
    Factory& factory = Factory::shared();
    factory.book<PopUp>("popup");
    factory.book<DialogLayer>("dialoglayer");
    factory.book<GamePauseLayer>("gamepauselayer");
    factory.book<LevelStatisticLayer>("levelstatisticlayer");
    factory.book<LevelSummaryLayer>("levelsummarylayer");
    factory.book<UIReward>("uireward");
}
