#pragma once

#include <string_view>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "battle/board/FinishLevelParams.h"
#include "battle/score/Reward.h"
#include "battle_ui/scene/GameScene.h"
#include "battle_ui/scene/IRestartAsker.h"
#include "framework/nodes/LayerExt.h"

// The window at the end of a level: victory, defeat or the neutral survival result, with stars,
// counters and rewards, restart and close.
class LevelStatisticLayer : public LayerExt, public IRestartAsker {
public:
    static LevelStatisticLayer* create(GameScene* scene, GameScene::StatisticResult result,
                                       const FinishLevelParams& params);
    bool init(GameScene* scene, GameScene::StatisticResult result, const FinishLevelParams& params);

    void setRewards(const std::vector<IntrusivePtr<Reward>>& rewards);
    void onNotEnought(int kind) override;
    bool runAskerEvent(std::string_view name) override { return runEvent(name); }

private:
    GameScene* scene_ = nullptr;
};
