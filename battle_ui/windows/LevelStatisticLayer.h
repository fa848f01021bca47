#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/services/LayerBlur.h"
#include "battle/board/FinishLevelParams.h"
#include "battle/score/Reward.h"
#include "battle_ui/scene/GameScene.h"
#include "battle_ui/scene/IRestartAsker.h"
#include "framework/nodes/LayerExt.h"

// The window at the end of a level: victory, defeat or the neutral survival result, with stars,
// counters and rewards, restart and close.
class LevelStatisticLayer : public LayerExt, public LayerBlur, public IRestartAsker {
public:
    // Enough for every star a description may show.
    static constexpr int kMaxStars = 10;

    // Null without a scene.
    static LevelStatisticLayer* create(GameScene* scene, GameScene::StatisticResult result,
                                       const FinishLevelParams& params);
    bool init(GameScene* scene, GameScene::StatisticResult result, const FinishLevelParams& params);
    // A description that names this type (for the linter and previews) builds a window without
    // a scene, whose buttons do nothing.
    using LayerExt::init;
    // The description of a result in a mode.
    static std::string descriptionPath(GameMode mode, GameScene::StatisticResult result);

    // A widget for every reward that is not empty, in the child "reward" at its "pos_reward" + i.
    void setRewards(const std::vector<IntrusivePtr<Reward>>& rewards);
    // "restart" and "close"; others go to the layer.
    Callback get_callback_by_description(const std::string& description) override;
    // "usedialog": the not-enough answer asks in a dialog (when the configuration allows dialogs).
    bool setProperty(int id, const std::string& value) override;
    using LayerExt::setProperty;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) override;

    void onNotEnought(int kind) override;
    bool runAskerEvent(std::string_view name) override { return runEvent(name); }

    void restart();
    // After a victory a board may continue the level by its "level_completed" event; else the
    // level closes.
    void exit();
    void destroySelf();

    GameScene::StatisticResult getResult() const { return result_; }
    int getStars() const { return stars_; }
    bool isUseDialog() const { return useDialog_; }

private:
    GameScene* scene_ = nullptr;
    GameScene::StatisticResult result_ = GameScene::StatisticResult::victory;
    int stars_ = 0;
    bool useDialog_ = false;
};
