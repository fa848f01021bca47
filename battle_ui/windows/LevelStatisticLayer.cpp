/*
 * Builds the results window of a finished level and carries its two ways out, restart and close.
 * Setup publishes the counters and stars as macros, loads the description chosen by mode and
 * result, then runs its star events. Rewards are added by a separate call that needs the loaded
 * description, since it looks up the holder node and the positions there. Restart closes the
 * window only when the scene accepts it, and closing after a victory first offers the boards a
 * chance to go on.
 */
#include "battle_ui/windows/LevelStatisticLayer.h"

#include <cstdlib>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/UserData.h"
#include "battle/level/LevelParams.h"
#include "battle_ui/rewards/UIReward.h"
#include "battle_ui/windows/BattleWindowsTypes.h"
#include "battle_ui/windows/MissingPrice.h"
#include "host/AdMob.h"

LevelStatisticLayer* LevelStatisticLayer::create(GameScene* scene, GameScene::StatisticResult result,
                                                 const FinishLevelParams& params) {
    auto layer = make_intrusive<LevelStatisticLayer>();
    return layer->init(scene, result, params) ? engine::autoreleased(std::move(layer)) : nullptr;
}

std::string LevelStatisticLayer::descriptionPath(GameMode mode, GameScene::StatisticResult result) {
    using Result = GameScene::StatisticResult;
    // Multiplayer has no neutral description, so a neutral result there uses the victory one.
    if (mode == GameMode::multiplayer)
        return result != Result::defeat ? "ini/gamescene/online_levelstatistic_victory.xml"
                                        : "ini/gamescene/online_levelstatistic_defeat.xml";
    switch (result) {
        case Result::victory:
            return "ini/gamescene/levelstatistic_victory.xml";
        case Result::neutral:
            return "ini/gamescene/levelstatistic_neutral.xml";
        default:
            return "ini/gamescene/levelstatistic_defeat.xml";
    }
}

bool LevelStatisticLayer::init(GameScene* scene, GameScene::StatisticResult result,
                               const FinishLevelParams& params) {
    if (!scene || !LayerExt::init()) return false;
    scene_ = scene;
    result_ = result;
    stars_ = params.stars;
    setDisapparanceOnBackButton(true);

    int level = scene->getLevelIndex();
    GameMode mode = scene->getLevelMode();
    Macros::set("cost", toStr(LevelParams::shared().getLevelPay(level, mode).amount));
    Macros::set("waves_count", toStr(params.wavesPassed));
    Macros::set("zombies_count", toStr(params.creepsKilled));
    Macros::set("score_count", toStr(params.score));
    // Every star macro up to the maximum is set, so none keeps a value from an earlier battle.
    // With 2 stars, "star1_visible" and "star2_visible" are true and the other eight false.
    for (int n = 1; n <= kMaxStars; ++n) Macros::set("star" + toStr(n) + "_visible", toStr(n <= stars_));

    AdMob::sendStatistics(result == GameScene::StatisticResult::victory ? "player_win" : "player_lose",
                          MissingPrice::statisticValue(mode, level));
    load(descriptionPath(mode, result));
    // The events belong to the description, so they can run only after it is loaded. With 2 stars
    // "star1" and "star2" run; with none, nothing does.
    for (int n = 1; n <= stars_; ++n) runEvent("star" + toStr(n));
    // The watch-video offer that shares this chance comes with the video offers.
    if (UserData::shared().tutorialStep() == "skip" && lrand48() % 2 == 0) AdMob::showInterstitial();
    // A neutral result does not count as a defeat here.
    if (result == GameScene::StatisticResult::defeat) UserData::shared().achievementCounter("l", 1);
    return true;
}

// Slots follow the index in the list, not the number of widgets made. For a first reward, an empty
// one and a third, the widgets are named "0" and "2" and stand at "pos_reward0" and "pos_reward2".
// Without a usable "reward" child no widget is made and "on_empty_reward" runs, even if the list
// has rewards.
void LevelStatisticLayer::setRewards(const std::vector<IntrusivePtr<Reward>>& rewards) {
    auto* holder = getChildByName("reward");
    auto* holderExt = dynamic_cast<NodeExt*>(holder);
    bool survival = scene_ && scene_->getLevelMode() == GameMode::survival;
    bool created = false;
    if (holderExt) {
        float delay = strTo<float>(getParamCollection().get("rewardopen_delay", "0"));
        for (std::size_t i = 0; i < rewards.size(); ++i) {
            if (!rewards[i]) continue;
            // Set before the widget is built so that its description can use it. Each slot waits
            // one step longer: with a delay of 0.5 the third slot gets 1. The macro is erased
            // after the loop so that it does not leak into later descriptions.
            if (survival) Macros::set("reward_delay", toStr(float(i) * delay));
            UIReward* widget = UIReward::create(rewards[i].get(), UIReward::Size::big);
            if (!widget) continue;
            widget->setPosition(
                strTo<engine::Vec2>(holderExt->getParamCollection().get("pos_reward" + toStr(int(i)))));
            widget->setName(toStr(int(i)));
            widget->open();
            holder->addChild(widget);
            created = true;
        }
        Macros::erase("reward_delay");
    }
    if (survival) {
        // Counts the unbroken run of rewards from the start and stops at the first empty one: two
        // rewards, a gap and another give 2 and run "show_waves_progress_2".
        int before = 0;
        while (before < int(rewards.size()) && rewards[before]) ++before;
        runEvent("show_waves_progress_" + toStr(before));
    }
    if (!created) runEvent("on_empty_reward");
}

NodeExt::Callback LevelStatisticLayer::get_callback_by_description(const std::string& description) {
    if (description == "restart") return [this](engine::Ref*) { restart(); };
    if (description == "close") return [this](engine::Ref*) { exit(); };
    return LayerExt::get_callback_by_description(description);
}

bool LevelStatisticLayer::setProperty(int id, const std::string& value) {
    if (id != kPropertyUseDialog) return LayerExt::setProperty(id, value);
    useDialog_ = MissingPrice::useDialog(value);
    return true;
}

void LevelStatisticLayer::restart() {
    if (!scene_) return;
    // Holds the window through the restart and its own removal, either of which may drop the last
    // other reference.
    IntrusivePtr<LevelStatisticLayer> self(this);
    // When the scene refuses, the window stays open and the player can still choose.
    if (scene_->tryRestartLevel(this)) destroySelf();
}

void LevelStatisticLayer::exit() {
    if (!scene_) return;
    // The boards are asked only after a victory. If one of them runs the event, it takes over and
    // the scene is not closed from here.
    if (result_ == GameScene::StatisticResult::victory && scene_->runGameBoardsEvent("level_completed"))
        return;
    scene_->closeLevel();
}

void LevelStatisticLayer::destroySelf() {
    removeFromParent();
}

void LevelStatisticLayer::onNotEnought(int kind) {
    MissingPrice::onNotEnought(scene_, useDialog_, kind, "the results window");
}

void LevelStatisticLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parent,
                                bool dirty) {
    visitWithBlur(*this, renderer, [&] { LayerExt::visit(renderer, parent, dirty); });
}
