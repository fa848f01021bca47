/*
 * Turns touches, keys, menu callbacks and hero buttons into calls on the battle's layer, its scene
 * and the score counter, and keeps the icons of coming waves. init builds the parts the mode
 * needs, onLoaded finds the nodes of the description, and onStartGame begins to listen to touches.
 * In scroll-only mode there is no wave menu, key listener or wave icon, and a touch does not
 * become a tap. Shared services hold callbacks into this node, so the destructor has to take them
 * back.
 */
#include "battle_ui/interface/GameInterface.h"

#include <algorithm>

#include "app/core/conversions.h"
#include "app/services/Config.h"
#include "app/services/Language.h"
#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/UnitType.h"
#include "battle/waves/WaveInfo.h"
#include "battle_ui/interface/HeroButton.h"
#include "battle_ui/interface/WaveIcon.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/scene/GameScene.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeyboardListener.h"
#include "engine/runtime/MultiTouchListener.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Label.h"
#include "framework/menus/MenuItemTextBG.h"
#include "framework/menus/ScrollMenu.h"
#include "framework/menus/ScrollTouchInfo.h"
#include "framework/menus/Scroller.h"
#include "framework/nodes/MenuExt.h"
#include "host/AdMob.h"

namespace {

constexpr int kWaveMenuZ = 99;
constexpr int kWaveIconZ = 100;
constexpr const char* kResurrectionReason = "Hero Resurrection";

struct DeveloperButton {
    const char* text;
    float x;
    engine::KeyCode key;
};
// A button sends its key to onKeyReleased, so what it does is written only there. "R 5" sends
// Digit5 and sets the time scale to 5; "R 0" sets it to 0, which stops scheduled time.
constexpr DeveloperButton kDeveloperButtons[] = {
    {"R 1", 125.8f, engine::KeyCode::Digit1}, {"R 5", 168.8f, engine::KeyCode::Digit5},
    {"R 9", 211.8f, engine::KeyCode::Digit9}, {"R 0", 254.8f, engine::KeyCode::Digit0},
    {"R 99", 297.8f, engine::KeyCode::F9},    {"WIN", 340.8f, engine::KeyCode::F1},
    {"+GEARs", 426.8f, engine::KeyCode::F5},  {"+GEMs", 469.8f, engine::KeyCode::F6},
};

}  // namespace

GameInterface* GameInterface::create(GameLayer* layer, GameScene* scene, bool onlyScroll) {
    auto node = make_intrusive<GameInterface>();
    return node->init(layer, scene, onlyScroll) ? engine::autoreleased(std::move(node)) : nullptr;
}

GameInterface::~GameInterface() {
    // The gold observer and both listeners call back through a bare this and would otherwise
    // outlive the node. touches_ is still null when the battle was not started, and keyboard_ is
    // null in scroll-only mode.
    ScoreCounter::shared().observer(ScoreCounter::kGold).remove(std::int64_t(uniqueId()));
    if (touches_) engine::Director::instance().getInputDispatcher().removeListener(touches_.get());
    if (keyboard_) engine::Director::instance().getInputDispatcher().removeListener(keyboard_.get());
}

bool GameInterface::init(GameLayer* layer, GameScene* scene, bool onlyScroll) {
    if (!engine::Node::init()) return false;
    setName("interface");
    layer_ = layer;
    scene_ = scene;
    onlyScroll_ = onlyScroll;
    // Without a layer the node still counts as built, but it has no scroll info, menus or
    // listeners, which is why later methods test layer_ or the part itself.
    if (!layer_) return true;
    scrollInfo_ = ScrollTouchInfo::create(layer_->getScroller());
    if (onlyScroll_) return true;
    waveMenu_ = MenuExt::create();
    waveMenu_->setName("menu");
    waveMenu_->setPosition({0, 0});
    waveMenu_->setEnabled(false);
    addChild(waveMenu_.get(), kWaveMenuZ);
    createDeveloperMenu();
    ScoreCounter::shared().observer(ScoreCounter::kGold).add(std::int64_t(uniqueId()), [this](int gold) {
        onScoreGearChange(gold);
    });
    keyboard_ = engine::KeyboardListener::create();
    keyboard_->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::instance().getInputDispatcher().addListenerWithSceneGraphPriority(keyboard_.get(),
                                                                                        this);
    return true;
}

void GameInterface::onLoaded() {
    NodeExt::onLoaded();
    const ParamCollection& params = getParamCollection();
    timeRate1_ = getChildByPath(params.get("pathto_timerate1"));
    timeRate2_ = getChildByPath(params.get("pathto_timerate2"));
    heroesMenu_ = dynamic_cast<ScrollMenu*>(getChildByPath(params.get("pathto_heroes_menu")));
    // The same state that bt_timerate gives when fast is false.
    if (timeRate1_) timeRate1_->setVisible(false);
    if (timeRate2_) timeRate2_->setVisible(true);
}

void GameInterface::onEnter() {
    engine::Node::onEnter();
    // Cards are subscribed on each enter and released in onExit, so an interface that is off the
    // stage does not react to them.
    if (!onlyScroll_ && layer_) subscribeCards();
    if (firstEnter_ && layer_ && layer_->getScroller()) {
        // The scroll position is fitted to the visible size only once. Later enters keep the place
        // where the player left the view; until a scroller exists the flag stays set.
        firstEnter_ = false;
        Scroller* scroller = layer_->getScroller();
        scroller->setScrollPosition(scrollInfo_->fitPosition(scroller->getScrollPosition(),
                                                             engine::Director::instance().getVisibleSize()));
    }
}

void GameInterface::onExit() {
    unsubscribeCards();
    engine::Node::onExit();
}

void GameInterface::createDeveloperMenu() {
    // testMode_ is read here during init. Changing it later affects the keys in onKeyReleased but
    // adds no menu.
    if (!testMode_) return;
    developerMenu_ = engine::Menu::create();
    developerMenu_->setPosition({0, 0});
    // The index counts from 0, so index 4 shows "Level #05"; without a scene the text is "Level
    // #00".
    int level = scene_ ? scene_->getLevelIndex() + 1 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "Level #%02d", level);
    engine::Label* label = engine::Label::createWithSystemFont(text, "Arial", 12.9f);
    label->setName("devMenuLevelNumber");
    label->setAnchorPoint({0, 0.5f});
    label->setPosition({5, 100});
    developerMenu_->addChild(label);
    for (const DeveloperButton& button : kDeveloperButtons) {
        engine::KeyCode key = button.key;
        MenuItemTextBG* item = MenuItemTextBG::create(button.text, {128, 128, 128, 255}, {0, 0, 0, 255},
                                                      [this, key](engine::Ref*) { onKeyReleased(key); });
        item->setScale(1.5f);
        item->setPosition({button.x, 25});
        item->setName(button.text);
        developerMenu_->addChild(item);
    }
    addChild(developerMenu_.get(), kWaveMenuZ);
}

bool GameInterface::setProperty(const std::string& name, const std::string& value) {
    if (name == "enablescaling") {
        enableScaling_ = strTo<bool>(value);
    } else if (name == "enabled") {
        setEnabled(strTo<bool>(value));
    } else if (name == "dispatchbackbutton") {
        dispatchKeyboard_ = strTo<bool>(value);
    } else {
        return NodeExt::setProperty(name, value);
    }
    return true;
}

NodeExt::Callback GameInterface::get_callback_by_description(const std::string& description) {
    if (description == "openshop")
        return [this](engine::Ref* sender) {
            if (scene_) scene_->openShop2(sender, true);
        };
    if (description == "pause")
        return [this](engine::Ref* sender) {
            if (scene_ && GameScene::tutorialStep() == "skip") scene_->openPause(sender);
        };
    const std::string timeRate = "timerate:";
    // rfind from position 0 only tests the start of the text. What follows the 9 characters of
    // "timerate:" is read as the flag now, once, and the callback keeps the result.
    if (description.rfind(timeRate, 0) == 0) {
        bool fast = strTo<bool>(description.substr(timeRate.size()));
        return [this, fast](engine::Ref* sender) { bt_timerate(sender, fast); };
    }
    if (description.rfind("shop:", 0) == 0)
        return [description](engine::Ref*) {
            static bool logged = false;
            if (!logged) engine::Log::format("interface", "no shop yet for \"%s\"", description.c_str());
            logged = true;
        };
    // An unknown description gets a callback that does nothing, so the caller can run the result
    // without testing it.
    return [](engine::Ref*) {};
}

void GameInterface::setEnabled(bool enabled) {
    enabled_ = enabled;
    // The wish is stored in enabled_ even before the battle starts, when the menu has to stay off;
    // onStartGame then applies the stored value.
    if (waveMenu_) waveMenu_->setEnabled(enabled && isGameStarted());
}

void GameInterface::bt_timerate(engine::Ref*, bool fast) {
    if (timeRate2_) timeRate2_->setVisible(!fast);
    if (timeRate1_) timeRate1_->setVisible(fast);
    if (layer_) layer_->setFastMode(fast);
}

void GameInterface::onStartGame() {
    // A second listener would handle each touch twice.
    if (touches_) return;
    touches_ = engine::MultiTouchListener::create();
    touches_->onTouchesBegan = [this](const std::vector<engine::Touch*>& t) { onTouchesBegan(t); };
    touches_->onTouchesMoved = [this](const std::vector<engine::Touch*>& t) { onTouchesMoved(t); };
    touches_->onTouchesEnded = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
    touches_->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
    engine::Director::instance().getInputDispatcher().addListenerWithSceneGraphPriority(touches_.get(), this);
    if (waveMenu_) waveMenu_->setEnabled(enabled_);
}

void GameInterface::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (!enabled_ || !layer_) return;
    if (enableScaling_ && layer_->getScroller()) layer_->getScroller()->touchesBegan(touches);
}

void GameInterface::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!enabled_ || !layer_) return;
    layer_->onTouchesMoved(touches);
    if (enableScaling_ && layer_->getScroller()) layer_->getScroller()->touchesMoved(touches);
}

void GameInterface::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (!enabled_ || !layer_) return;
    // When the scroller reports the touch as its own, it does not also become a tap on the field.
    if (enableScaling_ && layer_->getScroller() && layer_->getScroller()->touchesEnded(touches)) return;
    if (onlyScroll_) return;
    // The tap may close the battle (a finished game's window); keep the layer for the loop.
    IntrusivePtr<GameLayer> hold(layer_);
    // A card waiting for a place takes this release instead of a tap, and only the first touch
    // counts. It is cleared before the call, so the next release is an ordinary tap again unless a
    // new card is waiting.
    if (Card* pending = pendingCard_; pending && !touches.empty()) {
        pendingCard_ = nullptr;
        finishCreateUnit(pending, layer_->convertToGameSpace(touches.front()->getLocation()), true);
        return;
    }
    for (engine::Touch* touch : touches) layer_->onTap(layer_->convertToGameSpace(touch->getLocation()));
}

bool GameInterface::createIconForWave(engine::Vec2 point, const WaveInfo& wave, unsigned direction,
                                      float duration) {
    if (onlyScroll_) return false;
    // The first wave replaces the given duration with its own. Its delay goes into the member, so
    // it also holds for later icons until waveCooldown_ is set again.
    if (wave.index == 0) {
        waveCooldown_ = kFirstWaveDelay;
        duration = kFirstWaveDuration;
    }
    GameLayer* layer = layer_;
    WaveIcon* icon = WaveIcon::create(
        layer_, point, waveCooldown_, duration,
        [layer](WaveIcon* icon, float elapsed, float total) { layer->startWave(icon, elapsed, total); },
        direction);
    if (!icon) return false;
    icon->setName("waveicon");
    waveIcons_.emplace_back(icon);
    addChild(icon, kWaveIconZ);
    return true;
}

void GameInterface::showWaveIcons() {
    for (const IntrusivePtr<WaveIcon>& icon : waveIcons_) icon->setActive(true);
}

void GameInterface::removeIconsForWave() {
    // The icons are moved to a local list first, so the loop is not disturbed if a removal changes
    // waveIcons_. The clear is needed because a moved-from vector has no promised content.
    std::vector<IntrusivePtr<WaveIcon>> icons = std::move(waveIcons_);
    waveIcons_.clear();
    for (const IntrusivePtr<WaveIcon>& icon : icons) icon->removeFromParent();
}

Unit* GameInterface::findHero(const std::string& name) const {
    GameBoard* board = layer_ ? layer_->getGameBoard() : nullptr;
    if (!board) return nullptr;
    // A hero may be on the field, in its death state or waiting to join, so all three lists are
    // searched in that order and the first match wins.
    for (const GameBoard::Units* list :
         {&board->getUnits(), &board->getDyingUnits(), &board->getPendingUnits()})
        for (const IntrusivePtr<Unit>& unit : *list)
            if ((unit->getType() & UnitType::hero) && unit->getName() == name) return unit.get();
    return nullptr;
}

HeroButton* GameInterface::getHeroButton(const std::string& name) const {
    return heroesMenu_ ? dynamic_cast<HeroButton*>(heroesMenu_->getItemByName(name)) : nullptr;
}

// A resurrection is paid once: only for a hero the board still has, in its death state, and not
// already on its way back (the board lets it up on its next frame).
void GameInterface::onHeroButton(HeroButton* button) {
    if (!button || !layer_) return;
    Unit* hero = findHero(button->getName());
    if (!hero) return;
    if (!button->isDead()) {
        layer_->selectUnit(hero);
        return;
    }
    GameBoard* board = layer_->getGameBoard();
    const GameBoard::Units& dying = board->getDyingUnits();
    // findHero also finds heroes that are not dying, so the dying list is checked on its own.
    // Health above 0 there means that the resurrection is already paid and the hero is only
    // waiting for the board.
    bool inDeath = std::any_of(dying.begin(), dying.end(), [hero](const auto& u) { return u.get() == hero; });
    if (!inDeath || hero->getCurrentHealth() > 0) return;
    int price = Config::shared().get<int>("heroResurrectionCost");
    ScoreCounter& counter = ScoreCounter::shared();
    if (counter.getMoney(ScoreCounter::kCrystals) < price) {
        if (scene_) scene_->showDialog(kResurrectDialog);
        return;
    }
    counter.subMoney(ScoreCounter::kCrystals, price, true, kResurrectionReason);
    // Full health is what brings the hero back. It also makes the health test above turn down a
    // second press before the next frame, so the price is not taken twice.
    hero->setCurrentHealth(hero->getHealth());
}

void GameInterface::onHeroDead(Unit* hero) {
    if (HeroButton* button = hero ? getHeroButton(hero->getName()) : nullptr) button->onDie();
}

void GameInterface::onHeroResurrected(Unit* hero) {
    if (HeroButton* button = hero ? getHeroButton(hero->getName()) : nullptr) button->onAlive();
}

void GameInterface::destroyHeroButton(const std::string& name) {
    if (HeroButton* button = getHeroButton(name)) button->onHeroDestroy();
}

void GameInterface::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) {
        if (dispatchKeyboard_ && scene_) scene_->openPause(this);
        return;
    }
    if (!testMode_ || !layer_) return;
    GameBoard* board = layer_->getGameBoard();
    ScoreCounter& counter = ScoreCounter::shared();
    engine::Scheduler& scheduler = engine::Director::instance().getScheduler();
    int k = int(key);
    if (key == engine::KeyCode::F1) {
        if (board && !board->isFinished()) board->finishGame();
    } else if (key == engine::KeyCode::F2) {
        // The health is emptied before the game is finished, so that the end is reckoned with none
        // left; F1 finishes with the health as it stands.
        counter.setMoney(ScoreCounter::kHealth, 0, false);
        if (board && !board->isFinished()) board->finishGame();
    } else if (key == engine::KeyCode::F5) {
        counter.addMoney(ScoreCounter::kGold, 1000, false);
    } else if (key == engine::KeyCode::F6) {
        counter.addMoney(ScoreCounter::kCrystals, 1000, true);
    } else if (key == engine::KeyCode::F9) {
        scheduler.setTimeScale(99);
    } else if (k >= int(engine::KeyCode::Digit0) && k <= int(engine::KeyCode::Digit9)) {
        // The digit itself is the scale, so Digit3 gives 3. This needs the codes from Digit0 to
        // Digit9 to follow each other. The scheduler is the director's, so the scale reaches
        // beyond this node.
        scheduler.setTimeScale(float(k - int(engine::KeyCode::Digit0)));
    }
}

void GameInterface::connectStatus(bool connected) {
    // Only the step from connected to disconnected shows the message: the reports true, false,
    // false bring up one box, not two.
    if (connected_ && !connected) {
        Language& language = Language::shared();
        AdMob::showMessageBox(language.string("online_noconnection_text"),
                              language.string("online_noconnection_caption"));
    }
    connected_ = connected;
}
