/*
 * Builds the pause window over a battle and turns its buttons and sliders into calls on the scene,
 * the audio engine and the ad host. Setup first publishes the level's price and number as macros,
 * then loads the description, then looks up the option nodes in it, so these stages cannot be
 * swapped. Button names from the description are resolved to callbacks here. Restart and quit go
 * through a dialog before they reach the scene, while the audio switches act at once and then
 * redraw their own state.
 */
#include "battle_ui/windows/GamePauseLayer.h"

#include <cstdlib>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/AudioEngine.h"
#include "app/services/UserData.h"
#include "battle/level/LevelParams.h"
#include "battle_ui/dialogs/DialogLayer.h"
#include "battle_ui/scene/GameScene.h"
#include "battle_ui/windows/BattleWindowsTypes.h"
#include "battle_ui/windows/MissingPrice.h"
#include "engine/runtime/Director.h"
#include "framework/menus/mlMenuItem.h"
#include "framework/menus/mlSlider.h"
#include "host/AdMob.h"

// On success the caller gets an autoreleased layer and must attach or retain it to keep it; on
// failure the local reference frees it.
GamePauseLayer* GamePauseLayer::create(GameScene* scene, const std::string& path) {
    auto layer = make_intrusive<GamePauseLayer>();
    return layer->init(scene, path) ? engine::autoreleased(std::move(layer)) : nullptr;
}

bool GamePauseLayer::init(GameScene* scene, const std::string& path) {
    if (!scene || !LayerExt::init()) return false;
    scene_ = scene;
    setDisapparanceOnBackButton(true);

    int level = scene->getLevelIndex();
    GameMode mode = scene->getLevelMode();
    LevelParams::LevelPay price = LevelParams::shared().getLevelPay(level, mode);
    // Only these two kinds of price set the cost macros: kind 1 is shown in gold, kind 3 in fuel.
    if (price.kind == 1 || price.kind == 3) {
        Macros::set("cost_level", toStr(price.amount));
        Macros::set("cost_currency", price.kind == 1 ? "gold" : "fuel");
    }
    // Levels count from 0 in code and from 1 on screen, so level 0 is shown as 1.
    Macros::set("levelindex", toStr(level + 1));
    Macros::set("multiplayer", toStr(mode == GameMode::multiplayer));
    Macros::set("not_multiplayer", toStr(mode != GameMode::multiplayer));

    load(path);
    // Must be read before the first option() call, which puts this prefix before each name.
    optionsParent_ = getParamCollection().get("options_parent");
    musicOn_ = option("music_on");
    musicOff_ = option("music_off");
    soundOn_ = option("sound_on");
    soundOff_ = option("sound_off");
    musicVolume_ = dynamic_cast<mlSlider*>(option("music_volume"));
    soundVolume_ = dynamic_cast<mlSlider*>(option("sound_volume"));
    checkAudio();
    checkFullscreen();
    AdMob::showBanner();
    return true;
}

// The prefix and the name are joined with no separator, so "options_parent" has to end with its
// own: "menu/" and "music_on" give "menu/music_on". A missing node gives null, which the users of
// these fields check.
engine::Node* GamePauseLayer::option(const std::string& name) {
    return getChildByPath(optionsParent_ + name);
}

NodeExt::Callback GamePauseLayer::get_callback_by_description(const std::string& description) {
    if (description == "restart") return [this](engine::Ref*) { restart(); };
    if (description == "quit") return [this](engine::Ref*) { quit(); };
    // The item is named after the state it shows, so pressing "music_on" turns the music off. The
    // sound pair works the same way.
    if (description == "music_on") return [this](engine::Ref*) { switchMusic(false); };
    if (description == "music_off") return [this](engine::Ref*) { switchMusic(true); };
    if (description == "sound_on") return [this](engine::Ref*) { switchSound(false); };
    if (description == "sound_off") return [this](engine::Ref*) { switchSound(true); };
    if (description == "fullscreen") return [](engine::Ref*) {};
    if (description == "sound_volume")
        return [](engine::Ref* sender) {
            // A sender that is not a slider is ignored. The slider counts in percent and the
            // engine in fractions, hence the division.
            if (auto* slider = dynamic_cast<mlSlider*>(sender))
                AudioEngine::shared().setSoundVolume(slider->getProgress() / 100);
        };
    if (description == "music_volume")
        return [](engine::Ref* sender) {
            if (auto* slider = dynamic_cast<mlSlider*>(sender))
                AudioEngine::shared().setMusicVolume(slider->getProgress() / 100);
        };
    if (description == "quit_game") return [](engine::Ref*) { engine::Director::instance().end(); };
    return LayerExt::get_callback_by_description(description);
}

bool GamePauseLayer::setProperty(int id, const std::string& value) {
    if (id != kPropertyUseDialog) return LayerExt::setProperty(id, value);
    useDialog_ = MissingPrice::useDialog(value);
    return true;
}

void GamePauseLayer::restart() {
    if (!scene_) return;
    // Applies only to a player whose tutorial step is "skip", and then to about half of the
    // presses, before the dialog is answered.
    if (UserData::shared().tutorialStep() == "skip" && lrand48() % 2 == 0) AdMob::showInterstitial();
    // The dialog sits above this window on the scene's stack, so the window is there for its answer.
    DialogLayer::createAndRun(kRestartDialog, [this](bool yes) {
        if (!yes) return;
        // The restart may take this window off the scene's stack; the extra reference keeps it
        // alive until the call returns, since the scene also uses it as the asker.
        IntrusivePtr<GamePauseLayer> self(this);
        AdMob::hideBanner();
        scene_->tryRestartLevel(this);
    });
}

void GamePauseLayer::quit() {
    if (!scene_) return;
    DialogLayer::createAndRun(kExitDialog, [this](bool yes) {
        // Leaving reports "player_exit" itself.
        if (yes) scene_->closeLevel();
    });
}

void GamePauseLayer::switchMusic(bool on) {
    AudioEngine::shared().musicEnabled(on);
    AdMob::sendStatistics("bgm", on ? "1" : "0");
    checkAudio();
}

void GamePauseLayer::switchSound(bool on) {
    AudioEngine::shared().soundEnabled(on);
    AdMob::sendStatistics("sfx", on ? "1" : "0");
    checkAudio();
}

// Reads everything back from the audio engine, so the window shows what the engine holds. In each
// pair exactly one item is visible, and a description may leave out any of the nodes. A volume of
// 0.5 puts its slider at 50.
void GamePauseLayer::checkAudio() {
    AudioEngine& audio = AudioEngine::shared();
    bool sound = audio.isSoundEnabled(), music = audio.isMusicEnabled();
    if (soundOn_) soundOn_->setVisible(sound);
    if (soundOff_) soundOff_->setVisible(!sound);
    if (musicOn_) musicOn_->setVisible(music);
    if (musicOff_) musicOff_->setVisible(!music);
    if (soundVolume_) soundVolume_->setProgress(audio.getSoundVolume() * 100);
    if (musicVolume_) musicVolume_->setProgress(audio.getMusicVolume() * 100);
}

void GamePauseLayer::checkFullscreen() {
    auto* item = dynamic_cast<mlMenuItem*>(option("fullscreen"));
    if (!item) return;
    // With nothing stored the setting counts as on. The item's own "on" and "off" parameters
    // supply the image.
    bool on = UserData::shared().get<bool>("fullscreen", true);
    item->setImageNormal(item->getParamCollection().get(on ? "on" : "off"));
}

void GamePauseLayer::onNotEnought(int kind) {
    MissingPrice::onNotEnought(scene_, useDialog_, kind, "the pause window");
}

void GamePauseLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) {
    // The normal drawing is passed as a function so that the blur helper can wrap it. It captures
    // the arguments by reference and must not outlive this call.
    visitWithBlur(*this, renderer, [&] { LayerExt::visit(renderer, parent, dirty); });
}
