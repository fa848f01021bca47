#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "battle_ui/hand/CardsStack.h"
#include "battle_ui/interface/HeroButton.h"
#include "battle_ui/interface/WaveIcon.h"
#include "engine/runtime/KeyCode.h"
#include "engine/runtime/KeyboardListener.h"
#include "engine/runtime/MultiTouchListener.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"
#include "framework/menus/ScrollMenu.h"
#include "framework/menus/ScrollTouchInfo.h"
#include "framework/nodes/MenuExt.h"

class Card;
class GameLayer;
class GameScene;
class HeroButton;
class MenuExt;
class ScrollMenu;
class ScrollTouchInfo;
class UICard;
class UnitRobot;
class Unit;
class WaveIcon;
struct WaveInfo;
namespace engine {
class KeyboardListener;
class Menu;
class MultiTouchListener;
class Touch;
}  // namespace engine

// The head-up layer of one battle layer: touches to the map, the card piles, the heroes menu, the
// wave icons, the time-rate buttons and the back key.
class GameInterface : public engine::Node, public NodeExt {
public:
    static constexpr const char* kFile = "ini/gamescene/interface.xml";
    static constexpr const char* kHeroButtonFile = "ini/gamescene/herobutton.xml";
    static constexpr const char* kResurrectDialog = "ini/dialogs/heroresurrect.xml";
    // The first wave's icon shows this soon and starts the wave by itself this long after.
    static constexpr float kFirstWaveDelay = 0.1f;
    static constexpr float kFirstWaveDuration = 10;

    static GameInterface* create(GameLayer* layer, GameScene* scene, bool onlyScroll);
    bool init(GameLayer* layer, GameScene* scene, bool onlyScroll);
    // An interface of no battle, for tools that build its description.
    bool init() override { return init(nullptr, nullptr, false); }
    engine::Node* as_node_pointer() override { return this; }
    ~GameInterface() override;

    // The developer keys and menu, for test devices; off by default.
    static void setTestMode(bool enabled) { testMode_ = enabled; }
    static bool getTestMode() { return testMode_; }

    void setEnabled(bool enabled);
    bool getEnabled() const { return enabled_; }
    bool getIsOnlyScroll() const { return onlyScroll_; }
    void setIsOnlyScroll(bool value) { onlyScroll_ = value; }
    bool getEnableScaling() const { return enableScaling_; }
    void setEnableScaling(bool value) { enableScaling_ = value; }
    bool getDispatchKeyboard() const { return dispatchKeyboard_; }
    void setDispatchKeyboard(bool value) { dispatchKeyboard_ = value; }
    float getWaveCooldown() const { return waveCooldown_; }
    void setWaveCooldown(float seconds) { waveCooldown_ = seconds; }
    GameLayer* getGameLayer() const { return layer_; }
    MenuExt* getWaveMenu() const { return waveMenu_.get(); }
    ScrollMenu* getHeroesMenu() const { return heroesMenu_.get(); }
    engine::Node* getTimeRateButton(int which) const { return which == 1 ? timeRate1_ : timeRate2_; }
    engine::Menu* getDeveloperMenu() const { return developerMenu_.get(); }

    void bt_timerate(engine::Ref* sender, bool fast);
    // After the camera flight: touches begin to reach the map and the wave icons.
    void onStartGame();
    bool isGameStarted() const { return touches_ != nullptr; }
    void connectStatus(bool connected);

    // Always true: the interface shows every wave's icon.
    bool createIconForWave(engine::Vec2 point, const WaveInfo& wave, unsigned direction, float duration);
    void showWaveIcons();
    void removeIconsForWave();
    const std::vector<IntrusivePtr<WaveIcon>>& getWaveIcons() const { return waveIcons_; }

    // The card hand: a pile per deck card, built when the deck selection closes with "start".
    void createDeckMenu();
    // One more card in the pile of that name, or a new pile at "cardpos_<type>_<index>".
    void createCard(const std::string& name, int index);
    // A card of the pile used up by the map, with its cooldown.
    void decCard(const std::string& name);
    // A card the board gave back (a sold tower's).
    void returnCard(const std::string& name);
    void startCreateUnit(Card* card);
    void cancelCreateUnit(Card* card);
    // True when the card made something on the board.
    bool finishCreateUnit(Card* card, engine::Vec2 position, bool useCard);
    void onCardTap(UICard* card);
    void onCardDragBegan(UICard* card);
    void onCardDragEnded(UICard* card, engine::Vec2 location);
    void onScoreGearChange(int gold);
    void onRobotSkillActivated(const std::string& name);
    void onRobotSkillCanceled(const std::string& name);
    // A robot entering the board after the hand was built gets its skill piles then.
    void onRobotCreated(UnitRobot* robot);
    // The first wave lets abilities, robot skills and the towers held back for it into play.
    void onStartWave(const WaveInfo& wave);
    CardsStack* getPile(const std::string& name) const;
    Card* getPendingCard() const { return pendingCard_; }

    // Heroes.
    void onHeroButton(HeroButton* button);
    void onHeroDead(Unit* hero);
    void onHeroResurrected(Unit* hero);
    void destroyHeroButton(const std::string& name);
    HeroButton* getHeroButton(const std::string& name) const;
    // The board's hero of that name, alive or dying; null when the board has none.
    Unit* findHero(const std::string& name) const;

    void onKeyReleased(engine::KeyCode key);

    // Touches; ignored while disabled.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);

    Callback get_callback_by_description(const std::string& description) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;
    void onLoaded() override;
    void onEnter() override;
    void onExit() override;

private:
    engine::Node* hand();
    void createDeveloperMenu();
    void subscribeCards();
    void unsubscribeCards();
    void createRobotPiles(UnitRobot* robot);

    Card* pendingCard_ = nullptr;
    GameLayer* layer_ = nullptr;
    GameScene* scene_ = nullptr;
    engine::Node* timeRate1_ = nullptr;
    engine::Node* timeRate2_ = nullptr;
    IntrusivePtr<MenuExt> waveMenu_;
    IntrusivePtr<ScrollMenu> heroesMenu_;
    IntrusivePtr<engine::Menu> developerMenu_;
    bool onlyScroll_ = false;
    bool firstEnter_ = true;
    bool enabled_ = true;
    IntrusivePtr<ScrollTouchInfo> scrollInfo_;
    bool enableScaling_ = true;
    bool connected_ = true;
    bool dispatchKeyboard_ = false;
    bool deckMenuCreated_ = false;
    bool robotPilesCreated_ = false;
    bool firstWaveStarted_ = false;
    float waveCooldown_ = 0;
    std::vector<IntrusivePtr<WaveIcon>> waveIcons_;
    std::map<std::string, IntrusivePtr<CardsStack>> piles_;
    IntrusivePtr<engine::Node> hand_;
    IntrusivePtr<engine::MultiTouchListener> touches_;
    IntrusivePtr<engine::KeyboardListener> keyboard_;
    inline static bool testMode_ = false;
};
