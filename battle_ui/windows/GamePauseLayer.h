#pragma once

#include <string>
#include <string_view>

#include "battle_ui/scene/IRestartAsker.h"
#include "framework/nodes/LayerExt.h"

class GameScene;

// The battle's pause window: restart, quit, music and sound switches.
class GamePauseLayer : public LayerExt, public IRestartAsker {
public:
    static GamePauseLayer* create(GameScene* scene, const std::string& path);
    bool init(GameScene* scene, const std::string& path);

    void onNotEnought(int kind) override;
    bool runAskerEvent(std::string_view name) override { return runEvent(name); }

private:
    GameScene* scene_ = nullptr;
};
