/*
 * Builds a level's statistics value, decides whether a dialog may be shown, and answers a restart
 * the player cannot pay for. That answer reports the level, then opens the shop at once or leaves
 * the choice to a dialog.
 */
#include "battle_ui/windows/MissingPrice.h"

#include "app/core/conversions.h"
#include "app/services/Config.h"
#include "app/services/UserData.h"
#include "battle/level/LevelParams.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/dialogs/DialogLayer.h"
#include "battle_ui/dialogs/ShopNotice.h"
#include "battle_ui/scene/GameScene.h"
#include "host/AdMob.h"

namespace MissingPrice {

namespace {
constexpr const char* kNoFuelDialog = "ini/dialogs/nofuel.xml";
}

std::string statisticValue(GameMode mode, int levelIndex) {
    std::string word = mode == GameMode::normal ? "NORMAL" : mode == GameMode::hard ? "HARD" : "";
    // The hyphen stays when the word is empty: survival at index 3 gives "-4".
    return word + "-" + std::to_string(levelIndex + 1);
}

bool useDialog(const std::string& value) {
    return strToBool(value) && strToBool(Config::shared().get("useDialogs"));
}

// The dialog's callback keeps the caller pointer, not its text, so the text must live until the
// answer, as a string literal does.
void onNotEnought(GameScene* scene, bool useDialog, int kind, const char* caller) {
    if (!scene) return;
    AdMob::sendStatistics("no_energy", std::to_string(scene->getLevelIndex() + 1));
    if (!useDialog) {
        ShopNotice::openShop(caller, 1, kind == 3 ? 2 : 1);
        return;
    }
    // The dialog lives on the scene's stack, so the scene outlives its answer.
    DialogLayer::createAndRun(kNoFuelDialog, [scene, caller](bool yes) {
        if (!yes) return;
        LevelParams::LevelPay price =
            LevelParams::shared().getLevelPay(scene->getLevelIndex(), scene->getLevelMode());
        // An exact balance is enough: at a price of 5, 5 crystals restart and 4 open the shop,
        // unless isFree() holds.
        if (ScoreCounter::shared().getMoney(ScoreCounter::kCrystals) < price.amount &&
            !UserData::shared().isFree())
            ShopNotice::openShop(caller, 1, 1);
        else
            scene->restartLevel();
    });
}

}  // namespace MissingPrice
