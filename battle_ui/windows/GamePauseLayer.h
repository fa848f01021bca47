#pragma once

#include <string>
#include <string_view>

#include "app/services/LayerBlur.h"
#include "battle_ui/scene/IRestartAsker.h"
#include "framework/nodes/LayerExt.h"

class GameScene;
class mlSlider;
namespace engine {
class Node;
}

// The battle's pause window: restart and quit (each asked again in a dialog), music and sound
// switches and volume sliders. The back key closes it.
class GamePauseLayer : public LayerExt, public LayerBlur, public IRestartAsker {
public:
    static constexpr const char* kRestartDialog = "ini/gamescene/dialog_restart.xml";
    static constexpr const char* kExitDialog = "ini/gamescene/dialog_exit.xml";

    // Null without a scene.
    static GamePauseLayer* create(GameScene* scene, const std::string& path);
    bool init(GameScene* scene, const std::string& path);
    // A description that names this type (for the linter and previews) builds a window without
    // a scene, whose buttons do nothing.
    using LayerExt::init;

    // "restart", "quit", "music_on", "music_off", "sound_on", "sound_off", "fullscreen",
    // "sound_volume", "music_volume", "quit_game"; others go to the layer.
    Callback get_callback_by_description(const std::string& description) override;
    // "usedialog": the not-enough answer asks in a dialog (when the configuration allows dialogs).
    bool setProperty(int id, const std::string& value) override;
    using LayerExt::setProperty;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) override;

    void onNotEnought(int kind) override;
    bool runAskerEvent(std::string_view name) override { return runEvent(name); }

    // The switches show the channels' state, the sliders their volumes.
    void checkAudio();
    // The "fullscreen" item's image follows the stored "fullscreen" value.
    void checkFullscreen();
    bool isUseDialog() const { return useDialog_; }

private:
    void restart();
    void quit();
    void switchMusic(bool on);
    void switchSound(bool on);
    engine::Node* option(const std::string& name);

    GameScene* scene_ = nullptr;
    std::string optionsParent_;
    engine::Node* musicOn_ = nullptr;
    engine::Node* musicOff_ = nullptr;
    engine::Node* soundOn_ = nullptr;
    engine::Node* soundOff_ = nullptr;
    mlSlider* soundVolume_ = nullptr;
    mlSlider* musicVolume_ = nullptr;
    bool useDialog_ = false;
};
