/*
 * Checks the start of the game and its reaction to going into the background and back. The first
 * tests call static helpers directly, for the design size, the search paths and the configuration
 * macros; the seeding of random numbers is tested the same way. The others launch the application
 * on a headless view and then step frames by hand with the director's main loop. Much of what a
 * launch sets up lives in process-wide singletons, so the fixture saves or resets that state
 * around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/services/AudioEngine.h"
#include "app/services/Config.h"
#include "app/services/ImageManager.h"
#include "app/services/MainThreadFunc.h"
#include "app/services/UserData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioLoader.h"
#include "framework/core/loader_services.h"
#include "framework/nodes/SmartScene.h"
#include "game/GameApplication.h"
#include "game/GameEntry.h"
#include "host/AdMob.h"
#include "host/AdsPlugin.h"
#include "host/HostBridge.h"
#include "support/RecordingHostBridge.h"
#include "support/StoppedClock.h"
#include "support/TempDir.h"

namespace {

engine::Director& director() {
    return engine::Director::instance();
}

// A director showing a headless view of the given frame size, the main-thread queue draining on it.
class LaunchTest : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so that the view and the queue's drain are attached to the fresh
        // director. TearDown schedules the drain again after its own reset, which later tests in
        // the same process rely on.
        director().reset();
        view_ = make_intrusive<engine::HeadlessView>(engine::Size{1280, 720});
        director().setView(view_.get());
        MainThreadFunc::shared().scheduleDrain();
        // The launch replaces the search paths, so the old ones are kept for TearDown.
        previousPaths_ = engine::FileUtils::shared().searchPaths();
        // The player's own files are never touched.
        engine::FileUtils::shared().setWritablePath(dir_.path());
        // Loads after the writable path has moved to the temporary folder, so that values left in
        // memory by an earlier test do not carry over.
        UserData::shared().load();
    }
    void TearDown() override {
        // What the launch links into the framework and the engine.
        engine::StudioLoader::instance().setImageResolver(nullptr);
        setMessageBox({});
        setUrlOpener({});
        HostBridge::install(nullptr);
        director().reset();
        // The first scene's atlas would otherwise keep its texture for the tests that follow.
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::FileUtils::shared().setSearchPaths(previousPaths_);
        engine::FileUtils::shared().setWritablePath("");
        MainThreadFunc::shared().scheduleDrain();
    }

    testing_support::TempDir dir_;

    IntrusivePtr<engine::HeadlessView> view_;
    std::vector<std::string> previousPaths_;
    // Not launched by the fixture: some tests must first store user data or install a host that
    // the launch is to find.
    GameApplication app_;
};

}  // namespace

TEST(GameApplication, DesignSizeKeepsTheFrameRatioWithinTheWidthRuleOrByHeight) {
    // By the width rule the width is held between 1024 and 1136 and the height follows the frame's
    // ratio: 960x640 gives 1024 wide and 1024 * 640 / 960 = 682.67 high, 1280x720 gives 1136 and
    // 639, and 1080x1000 is kept. By height, the height is fixed at 768 and the width follows:
    // 1280x720 gives 768 * 1280 / 720 = 1365.33.
    const struct {
        engine::Size frame;
        bool byHeight;
        engine::Size expected;
    } cases[] = {
        {{960, 640}, false, {1024, 682.67f}}, {{1280, 720}, false, {1136, 639}},
        {{1080, 1000}, false, {1080, 1000}},  {{1024, 768}, false, {1024, 768}},
        {{1136, 640}, false, {1136, 640}},    {{2560, 1440}, false, {1136, 639}},
        {{1280, 720}, true, {1365.33f, 768}}, {{768, 1024}, true, {576, 768}},
    };
    for (const auto& c : cases) {
        engine::Size size = GameApplication::designSize(c.frame, c.byHeight);
        // The expected sizes are rounded to two decimals, so they are compared with a tolerance.
        EXPECT_NEAR(size.width, c.expected.width, 0.01f) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(size.height, c.expected.height, 0.01f) << c.frame.width << "x" << c.frame.height;
    }
    // Before there is a frame there is nothing to divide by.
    EXPECT_EQ(GameApplication::designSize({0, 0}, false), (engine::Size{0, 0}));
}

TEST(GameApplication, SearchPathsPutTheLanguageFolderFirst) {
    // Each root is listed with its language folder before it, so a translated file wins over the
    // common one. With an empty first root the two pairs are the same, and the repetition is kept.
    EXPECT_EQ(GameApplication::searchPaths("", "en"), (std::vector<std::string>{"en", "", "en", ""}));
    EXPECT_EQ(GameApplication::searchPaths("pack", "de"),
              (std::vector<std::string>{"pack/de", "pack", "de", ""}));
}

TEST(GameApplication, ConfigurationValuesWinOverDefaultsAndAllBecomeMacros) {
    Config config;
    config.read(R"(<config>
        <speedRate>3</speedRate>
        <useFuel>no</useFuel>
        <SmartSceneOpacityBackLayer>128</SmartSceneOpacityBackLayer>
        <ownKey>own value</ownKey>
    </config>)");
    // Fills the missing keys in the given config as well as setting the macros, which is why both
    // are read back below.
    GameApplication::applyConfigurations(config);

    EXPECT_EQ(config.get("speedRate"), "3");
    EXPECT_EQ(config.get("useFuel"), "no");
    EXPECT_EQ(config.get("hardRate"), "1.5") << "absent keys take their default";
    EXPECT_EQ(config.get("designresolution"), "default");
    EXPECT_EQ(config.get("adsTypeBanner"), "none");
    EXPECT_EQ(SmartScene::getOpacityBackLayer(), 128);

    EXPECT_EQ(Macros::get("speedRate"), "3");
    EXPECT_EQ(Macros::get("online_runbot_duration"), "7");
    EXPECT_EQ(Macros::get("adsTypeBanner"), "none");
    EXPECT_EQ(Macros::get("ownKey"), "own value");
    // One setting yields two opposite macros: useFuel "no" gives use_fuel "no" and unuse_fuel
    // "yes".
    EXPECT_EQ(Macros::get("use_fuel"), "no");
    EXPECT_EQ(Macros::get("unuse_fuel"), "yes");
    // A macro name between double hashes is replaced by its value, here 3, and the text around it
    // stays.
    EXPECT_EQ(Macros::parse("x##speedRate##y"), "x3y");

    // The second configuration leaves out speedRate and useFuel. Their defaults must replace the
    // macros set by the first one, so speedRate is 2 and the fuel pair flips.
    Config defaults;
    defaults.read("<config><SmartSceneOpacityBackLayer>999</SmartSceneOpacityBackLayer></config>");
    GameApplication::applyConfigurations(defaults);
    EXPECT_EQ(defaults.get("speedRate"), "2");
    EXPECT_EQ(Macros::get("use_fuel"), "yes");
    EXPECT_EQ(Macros::get("unuse_fuel"), "no");
    EXPECT_EQ(SmartScene::getOpacityBackLayer(), 255) << "an opacity beyond 255 is held at 255";
    // Macros are shared by the whole process, so they are emptied before other tests read them.
    Macros::clear();
}

TEST_F(LaunchTest, TheLaunchPreparesPathsResolutionMacrosAdsAndTheFirstScene) {
    ASSERT_TRUE(app_.launch());
    EXPECT_EQ(engine::FileUtils::shared().searchPaths(), (std::vector<std::string>{"en", "", "en", ""}));
    EXPECT_EQ(director().getView(), view_.get()) << "the host's view is kept";
    EXPECT_NEAR(director().getDesignSize().width, 1136, 0.01f);
    EXPECT_NEAR(director().getDesignSize().height, 639, 0.01f);
    EXPECT_FLOAT_EQ(director().getAnimationInterval(), 1.f / 60);

    // Compared with the loaded configuration and not with a literal, so the test holds when the
    // game's settings change. The hero room pair below is handled the same way.
    EXPECT_EQ(Macros::get("speedRate"), Config::shared().get("speedRate"));
    EXPECT_FALSE(Macros::get("speedRate").empty());
    EXPECT_EQ(Macros::get("sound_dir"), "audio/sound/");
    EXPECT_EQ(Macros::get("music_ext"), ".mp3");
    EXPECT_EQ(Macros::get("sound_button"), "audio/sound/button.mp3") << "read from ini/sounds.xml";
    EXPECT_EQ(Macros::get("music_mainmenu"), "audio/music/mainmenu.mp3");
    EXPECT_EQ(Macros::get("PLATFORM_MOBILE"), "yes");
    bool heroRoom = Config::shared().get<bool>("useHeroRoom");
    EXPECT_EQ(Macros::get("USE_HEROROOM"), heroRoom ? "yes" : "no");
    EXPECT_EQ(Macros::get("NOUSE_HEROROOM"), heroRoom ? "no" : "yes");

    using Service = AdsPlugin::Service;
    EXPECT_EQ(AdsPlugin::shared().services(3), std::vector<Service>{Service::facebook});
    EXPECT_EQ(AdsPlugin::shared().services(AdsPlugin::kBanner), std::vector<Service>{Service::none});

    // The first scene is looked at after one frame, since the director takes up a new scene in its
    // main loop.
    director().mainLoop(1.f / 60);
    ASSERT_TRUE(director().getRunningScene());
    EXPECT_EQ(director().getRunningScene()->getName(), "first_scene");
}

TEST(GameApplication, TheLaunchSeedsBothRandomStreamsFromTheStartOptionsOrTheClock) {
    // Takes one number from each generator, so comparing two pairs shows whether both were seeded
    // alike. Each call advances the generators, so they must be seeded again before the next
    // comparison.
    auto firstDraws = [] { return std::pair{lrand48(), engine::Random::next()}; };
    srand48(7);
    engine::Random::seed(7);
    const auto seven = firstDraws();

    DeckguardStartOptions options{};
    options.seeded = true;
    options.seed = 7;
    deckguard_set_start_options(&options);
    ASSERT_EQ(GameApplication::startOptions().seed, 7u);
    EXPECT_EQ(GameApplication::seedRandom(GameApplication::startOptions().seed), 7u);
    EXPECT_EQ(firstDraws(), seven);

    // The seed field still holds 7, but without the flag it must not count: startOptions() then
    // reports no seed at all.
    options.seeded = false;
    deckguard_set_start_options(&options);
    EXPECT_FALSE(GameApplication::startOptions().seed);
    // With the clock stopped at 7, seeding from the time must give the same draws as the explicit
    // seed 7. One step further the draws must differ.
    testing_support::StoppedClock clock(7);
    EXPECT_EQ(GameApplication::seedRandom(std::nullopt), 7u) << "from the time";
    EXPECT_EQ(firstDraws(), seven);
    clock.advance(1);
    GameApplication::seedRandom(std::nullopt);
    EXPECT_NE(firstDraws(), seven);
    // The start options outlive the test, so they are put back to their empty state.
    GameApplication::setStartOptions({});
}

TEST_F(LaunchTest, CallablesFromABackgroundThreadRunInTheNextFrameInOrder) {
    ASSERT_TRUE(app_.launch());
    director().mainLoop(1.f / 60);
    std::vector<int> ran;
    std::thread host([&ran] {
        MainThreadFunc::shared().push_back([&ran] { ran.push_back(1); });
        MainThreadFunc::shared().push_back([&ran] { ran.push_back(2); });
    });
    host.join();
    // The thread has been joined, so both callables are queued; the empty list shows that pushing
    // does not run them on the calling thread.
    EXPECT_TRUE(ran.empty());
    director().mainLoop(1.f / 60);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(LaunchTest, TheBackgroundStopsTheFramesAndTheForegroundRestartsThemAndAnnouncesIt) {
    ASSERT_TRUE(app_.launch());
    int shown = 0;
    director().getInputDispatcher().addCustomEventListener("game_on_show", [&shown](void*) { ++shown; });
    bool ran = false;

    app_.enterBackground();
    EXPECT_FALSE(director().isAnimating());
    // Queued while the frames are stopped. The main loop call that follows must leave it waiting,
    // and the first frame after the return to the foreground runs it.
    MainThreadFunc::shared().push_back([&ran] { ran = true; });
    director().mainLoop(1.f / 60);
    EXPECT_FALSE(ran) << "no game work runs in the background";

    app_.enterForeground();
    EXPECT_TRUE(director().isAnimating());
    // The event is sent by enterForeground itself, before another frame has run.
    EXPECT_EQ(shown, 1);
    director().mainLoop(1.f / 60);
    EXPECT_TRUE(ran);
}

TEST_F(LaunchTest, GoingToTheBackgroundSavesBatchedChangesAtOnce) {
    ASSERT_TRUE(app_.launch());
    UserData::shared().write<int>("ach_kills", 42);
    // Only asks for a save at the end of a frame. No frame follows, so the entry into the
    // background has to write the file itself.
    UserData::shared().saveAtFrameEnd();
    app_.enterBackground();
    EXPECT_FALSE(UserData::shared().hasPendingSave());
    // Reads the data back from disk, so that the 42 cannot simply be the value still held in
    // memory.
    UserData::shared().load();
    EXPECT_EQ(UserData::shared().get<int>("ach_kills"), 42) << "on disk before any frame";
}

TEST_F(LaunchTest, TheSoundSwitchesLiveInTheUserDataAndApplyFromTheStart) {
    // Written before the launch, because these switches are to take effect while the game starts.
    UserData::shared().write("sound_enabled", false);
    UserData::shared().write("fullscreen", false);
    ASSERT_TRUE(app_.launch());
    AudioEngine& audio = AudioEngine::shared();
    EXPECT_FALSE(audio.isSoundEnabled());
    EXPECT_TRUE(audio.isMusicEnabled()) << "absent switches read as on";
    EXPECT_FALSE(g_isFullscreenMode);

    audio.soundEnabled(true);
    audio.musicEnabled(false);
    // A switch changed through the audio engine is stored as "yes" or "no", while a volume written
    // to the user data is what the audio engine reports below.
    EXPECT_EQ(UserData::shared().get_string("sound_enabled"), "yes");
    EXPECT_EQ(UserData::shared().get_string("music_enabled"), "no");
    UserData::shared().write("music_volume", 0.25f);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.25f);
    EXPECT_EQ(UserData::shared().get_string("music_volume"), "0.25") << "volumes are kept with two decimals";
}

TEST_F(LaunchTest, EditorFilesFindTheGamesAtlasFramesAndMessagesAndAddressesGoToTheHost) {
    const std::string activity = "org/deckguard/game/GameActivity";
    auto host = std::make_unique<RecordingHostBridge>();
    // The bridge has to be told which static methods the host offers, each with its JNI signature:
    // two strings for the message box, one for the address, and no result.
    host->provide(activity, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V");
    host->provide(activity, "openUrl", "(Ljava/lang/String;)V");
    // Taken before the pointer is moved into the bridge. The object itself stays in place, so the
    // reference remains valid until another host is installed.
    RecordingHostBridge& calls = *host;
    HostBridge::install(std::move(host));
    ASSERT_TRUE(app_.launch());

    ASSERT_TRUE(ImageManager::shared().load_plist("images/demo.plist", "demo"));
    // The image is named by the atlas name given to load_plist, then "::" and the frame. The
    // loader can resolve this only through the link that the launch has made.
    std::string csb =
        dir_.write("panel.csb", R"(<studio><node kind="sprite" image="demo::coin.png"/></studio>)");
    IntrusivePtr<engine::Node> panel = engine::StudioLoader::instance().createNode(csb);
    auto* sprite = dynamic_cast<engine::Sprite*>(panel.get());
    ASSERT_TRUE(sprite);
    EXPECT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame(), ImageManager::shared().spriteFrame("demo::coin.png"));
    ImageManager::shared().unload_plist("demo");

    showMessageBox("unknown param :colour", "EventBase");
    openUrl("https://example.com/deckguard");
    ASSERT_EQ(calls.calls.size(), 2u);
    EXPECT_EQ(calls.calls[0].method, "showMessageBox");
    EXPECT_EQ(calls.calls[0].arguments,
              (std::vector<HostValue>{std::string("unknown param :colour"), std::string("EventBase")}));
    EXPECT_EQ(calls.calls[1].method, "openUrl");
    EXPECT_EQ(calls.calls[1].arguments, std::vector<HostValue>{std::string("https://example.com/deckguard")});

    // A host without these methods still has them said in the log.
    HostBridge::install(nullptr);
    std::vector<std::string> lines;
    // The sink refers to the local list, so the previous sink must be back in place before the
    // list goes out of scope.
    engine::Log::Sink previous = engine::Log::setSink([&lines](std::string_view tag, std::string_view line) {
        lines.push_back(std::string(tag) + ": " + std::string(line));
    });
    showMessageBox("unknown param :colour", "EventBase");
    openUrl("https://example.com/deckguard");
    engine::Log::setSink(std::move(previous));
    // The title of the message box serves as the log tag, so it comes before the text in the
    // joined line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "EventBase: unknown param :colour"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "platform: open url: https://example.com/deckguard"),
              lines.end());
}
