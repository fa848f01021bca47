#include "game/GameApplication.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/ParamCollection.h"
#include "app/core/conversions.h"
#include "app/services/AudioEngine.h"
#include "app/services/Config.h"
#include "app/services/ImageManager.h"
#include "app/services/Language.h"
#include "app/services/MainThreadFunc.h"
#include "app/services/UserData.h"
#include "battle/BattleTypes.h"
#include "battle/board/GameBoard.h"
#include "battle/level/LevelParams.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/CatalogueCardSource.h"
#include "battle_ui/BattleAtlases.h"
#include "battle_ui/BattleUiTypes.h"
#include "battle_ui/hand/CardWidgetTypes.h"
#include "battle_ui/layer/AutoPlayer.h"
#include "battle_ui/scene/GameScene.h"
#include "cards/UnitUpgrader.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/studio/StudioLoader.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/loader_services.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/LayerExt.h"
#include "framework/nodes/SmartScene.h"
#include "game/ScenePreview.h"
#include "host/AdMob.h"
#include "host/AdsPlugin.h"

bool g_isFullscreenMode = false;
std::string GameApplication::gamePath;
GameApplication::StartOptions GameApplication::startOptions_;

namespace {

constexpr std::pair<std::string_view, std::string_view> kConfigDefaults[] = {
    {"useFuel", "yes"},
    {"useFreeFuel", "yes"},
    {"useFreeGold", "yes"},
    {"useStarsForUnlock", "no"},
    {"useBoughtLevelScoresOnEveryLevel", "yes"},
    {"useBoughtLevelScoresOnlyRestartLevel", "no"},
    {"useAds", "yes"},
    {"useLeaderboards", "no"},
    {"useEula", "no"},
    {"useUsersGift", "no"},
    {"useRateSpeedButton", "no"},
    {"speedRate", "2"},
    {"useDailyReward", "no"},
    {"useRateMe", "yes"},
    {"useLinkToPaidVersion", "no"},
    {"useStatistic", "yes"},
    {"levelMapSize", "1024x768"},
    {"designresolution", "default"},
    {"SmartSceneOpacityBackLayer", "204"},
    {"showAdInPause", "no"},
    {"multipleActiveSkills", "no"},
    {"levelForLaunchPromo", "5"},
    {"launchPromoAfterHeroroom", "no"},
    {"useDialogs", "no"},
    {"instanttowerbuild", "no"},
    {"online_frequencyGameUpdate", "0.5"},
    {"online_disconnectGameDuration", "10"},
    {"online_runbot_duration", "7"},
    {"scrollerEnabled", "no"},
    {"easyRate", "1"},
    {"normalRate", "1.2"},
    {"hardRate", "1.5"},
    {"chaosRate", "2"},
    {"isometricValue", "1"},
    {"start_crystals_count", "0"},
    {"DesignScale", "1"},
};

constexpr engine::Size kWindowSize{1366, 768};
constexpr std::string_view kSoundsFile = "ini/sounds.xml";
// Shown until the title screen exists, with the atlas its pictures come from.
constexpr std::string_view kFirstScene = "ini/first_scene.xml";
constexpr const char* kFirstSceneAtlas = "images/demo.plist";
// Headless autoplay runs the battle this many times faster than real time.
constexpr float kHeadlessAutoplayScale = 8;

}  // namespace

bool GameApplication::launch() {
    seedRandom(startOptions_.seed);
    MainThreadFunc::shared();
    registration();
    linkServices();
    configurePath();
    applyConfigurations();
    ScoreCounter::shared();
    LevelParams::shared();
    // The fuel timer and achievements are made here once they exist.
    UnitUpgrader::shared();
    linkUnitsToCards();
    linkSoundToUserData();
    createWindow();
    setDesignResolution();
    loadXmlValues();
    linkPlugins();
    if (!showFirstScene()) return false;
    startLevel();
    return true;
}

void GameApplication::linkUnitsToCards() {
    static CatalogueCardSource source;
    UnitCardSource::install(&source);
}

std::uint64_t GameApplication::seedRandom(std::optional<std::uint64_t> seed) {
    std::uint64_t value = seed ? *seed : std::uint64_t(engine::Clock::wallSeconds());
    srand48(long(value));
    engine::Random::seed(value);
    // A run seeded from the time can still be repeated.
    if (!seed)
        engine::Log::format("main", "random seed %llu (--seed repeats this run)", (unsigned long long)value);
    return value;
}

void GameApplication::registration() {
    // Each subsystem books its own types, from the bottom up, so a later one may replace a name.
    registerFrameworkTypes();
    registerBattleTypes();
    registerBattleUiTypes();
    registerCustomReaders();
}

// The game classes that editor scene files create (the title screen, the victory layer, cutscenes,
// card pack opening) register their readers here, CustomClassReader<T>, as each class exists.
void GameApplication::registerCustomReaders() {}

void GameApplication::linkServices() {
    engine::StudioLoader::instance().setImageResolver(
        [](const std::string& image) { return ImageManager::shared().spriteFrame(image); });
    // A host without these methods leaves the loader's own log lines.
    setMessageBox([](const std::string& text, const std::string& title) {
        if (!AdMob::showMessageBox(text, title)) engine::Log::format(title.c_str(), "%s", text.c_str());
    });
    setUrlOpener([](const std::string& url) {
        if (!AdMob::openUrl(url)) engine::Log::format("platform", "open url: %s", url.c_str());
    });
}

void GameApplication::enterBackground() {
    engine::Director::instance().stopAnimation();
    AudioEngine& audio = AudioEngine::shared();
    audio.pauseAllEffects();
    audio.pauseBackgroundMusic();
    // The frame that would have saved batched changes may never come.
    UserData::shared().savePending();
    // The fuel timer keeps the time here once it exists.
}

void GameApplication::enterForeground() {
    engine::Director& director = engine::Director::instance();
    director.startAnimation();
    director.getInputDispatcher().dispatchCustomEvent("game_on_show");
    AudioEngine& audio = AudioEngine::shared();
    audio.resumeAllEffects();
    audio.resumeBackgroundMusic();
    // The fuel timer counts the time away here once it exists.
}

std::vector<std::string> GameApplication::searchPaths(std::string_view root, std::string_view language) {
    std::vector<std::string> paths{""};
    for (std::string_view folder : {root, language}) {
        std::vector<std::string> next;
        next.reserve(paths.size() * 2);
        for (const std::string& path : paths) {
            next.push_back(path.empty() ? std::string(folder) : path + "/" + std::string(folder));
            next.push_back(path);
        }
        paths = std::move(next);
    }
    return paths;
}

void GameApplication::configurePath() {
    engine::FileUtils::shared().setSearchPaths(searchPaths(gamePath, Language::shared().current()));
}

void GameApplication::applyConfigurations() {
    applyConfigurations(Config::shared());
}

void GameApplication::applyConfigurations(Config& config) {
    for (const auto& [key, value] : kConfigDefaults) config.setDefaultValue(key, value);
    bool useFuel = config.get<bool>("useFuel");
    Macros::set("use_fuel", boolToStr(useFuel));
    Macros::set("unuse_fuel", boolToStr(!useFuel));
    config.setDefaultValue("adsTypeBanner", "none");
    SmartScene::setOpacityBackLayer(std::clamp(config.get<int>("SmartSceneOpacityBackLayer"), 0, 255));
    for (const auto& [key, value] : config.values()) Macros::set(key, value);
}

void GameApplication::linkSoundToUserData() {
    AudioEngine& audio = AudioEngine::shared();
    audio.callback_setSoundEnabled([](bool on) { UserData::shared().write("sound_enabled", on); });
    audio.callback_setMusicEnabled([](bool on) { UserData::shared().write("music_enabled", on); });
    audio.callback_isSoundEnabled([] { return UserData::shared().get("sound_enabled", true); });
    audio.callback_isMusicEnabled([] { return UserData::shared().get("music_enabled", true); });
    audio.callback_setSoundVolume([](float volume) { UserData::shared().write("sound_volume", volume); });
    audio.callback_setMusicVolume([](float volume) { UserData::shared().write("music_volume", volume); });
    audio.callback_getSoundVolume([] { return UserData::shared().get("sound_volume", 1.0f); });
    audio.callback_getMusicVolume([] { return UserData::shared().get("music_volume", 0.3f); });
    // The audio was made before it could read the stored switches; a player who turned sound off
    // must not hear the first effect.
    audio.soundEnabled(audio.isSoundEnabled());
    audio.musicEnabled(audio.isMusicEnabled());
}

void GameApplication::createWindow() {
    engine::Director& director = engine::Director::instance();
    std::string title = Language::shared().string("window_title");
    g_isFullscreenMode = UserData::shared().get("fullscreen", g_isFullscreenMode);
    if (engine::View* view = director.getView()) {
        view->setTitle(title);
    } else {
        engine::SdlWindowView::Options window;
        window.title = title;
        window.width = int(kWindowSize.width);
        window.height = int(kWindowSize.height);
        window.fullscreen = g_isFullscreenMode;
        IntrusivePtr<engine::View> created = engine::SdlWindowView::create(window);
        if (!created) {
            engine::Log::format("main", "no window for \"%s\": running without drawing", title.c_str());
            created = make_intrusive<engine::HeadlessView>(kWindowSize);
        }
        director.setView(created.get());
    }
    director.setAnimationInterval(1.f / 60);
}

engine::Size GameApplication::designSize(engine::Size frame, bool byHeight) {
    if (frame.width <= 0 || frame.height <= 0) return frame;
    float ratio = frame.width / frame.height;
    if (byHeight) return {ratio * 768, 768};
    float width = frame.width <= 1024 ? 1024 : frame.width >= 1136 ? 1136 : frame.width;
    return {width, width / ratio};
}

void GameApplication::setDesignResolution() {
    engine::Director& director = engine::Director::instance();
    engine::Size size =
        designSize(director.getFrameSize(), Config::shared().get("designresolution") == "byheight");
    director.setDesignResolutionSize(size.width, size.height);
}

void GameApplication::loadXmlValues() {
    Macros::set("sound_dir", "audio/sound/");
    Macros::set("sound_ext", ".mp3");
    Macros::set("music_dir", "audio/music/");
    Macros::set("music_ext", ".mp3");
    ParamCollection sounds;
    xmlLoader::load_paramcollection(sounds, kSoundsFile);
    for (const auto& [key, value] : sounds) Macros::set(key, value);
    Macros::set("PLATFORM_MOBILE", "yes");
    bool heroRoom = Config::shared().get<bool>("useHeroRoom");
    Macros::set("USE_HEROROOM", boolToStr(heroRoom));
    Macros::set("NOUSE_HEROROOM", boolToStr(!heroRoom));
}

void GameApplication::linkPlugins() {
    AdsPlugin& ads = AdsPlugin::shared();
    ads.use(3, "facebook");
    ads.use(AdsPlugin::kBanner, "none");
}

bool GameApplication::showFirstScene() {
    // The title screen takes this place once it exists.
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile(kFirstSceneAtlas);
    // The card widgets' atlases, until the title screen loads them.
    loadCardAtlases();
    // Unlike the player's first screen, an asked-for description that does not build stops the
    // launch, so that a script previewing it hears of the failure.
    if (!startOptions_.scene.empty()) return ScenePreview::show(startOptions_.scene, startOptions_.watch);
    IntrusivePtr<LayerExt> screen = xmlLoader::load_node<LayerExt>(kFirstScene);
    if (!screen)
        engine::Log::format("main", "%s could not be built: the first scene stays empty", kFirstScene.data());
    SmartScene* scene = SmartScene::create(screen.get());
    scene->setName("first_scene");
    engine::Director::instance().runWithScene(scene);
    return true;
}

void GameApplication::startLevel() {
    const StartOptions& options = startOptions_;
    if (options.level <= 0) {
        if (options.mode != 0 || options.autoplay)
            engine::Log::write("main", "--mode and --autoplay need --level: the first screen stays");
        return;
    }
    loadBattleAtlases();
    // The battle's own tutorial is not played from the command line; the step is never saved.
    GameScene::setTutorialStepOverride("skip");
    // The atlases load here until the loading screen's resource groups load them per level.
    GameMode mode = options.mode >= 1 && options.mode <= 3 ? GameMode(options.mode) : GameMode::normal;
    std::string map = GameBoard::getPathToLevel(options.level - 1, mode);
    if (!engine::FileUtils::shared().exists(map)) {
        engine::Log::format("main", "level %d has no %s map (%s): the first screen stays", options.level,
                            toStr(mode).c_str(), map.c_str());
        return;
    }
    GameScene* scene = GameScene::create(options.level - 1, mode);
    if (!scene) {
        engine::Log::format("main", "level %d could not be opened", options.level);
        return;
    }
    engine::Director::instance().pushScene(scene);
    if (!options.autoplay) return;
    bool windowed = options.windowed;
    AutoPlayer::start(windowed ? 1.f : kHeadlessAutoplayScale, [windowed] {
        // A headless run has nobody to look at the results window: it ends with its summary.
        if (!windowed) engine::Director::instance().end();
    });
}

std::string GameApplication::runSummary() {
    return GameScene::lastResultSummary();
}
