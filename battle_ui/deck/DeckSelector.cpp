/*
 * Runs the screen where the player picks a deck before a level: it loads its layout, hands card
 * handling to the DeckController found there, and covers unavailable slots with locks. The
 * catalogue's size limit is applied to the controller before the locks are built, since they are
 * counted from it. Watching a rewarded video opens one more slot through an observer that must be
 * removed before the selector dies. Start and cancel both end in the layer's disappearance, told
 * apart by `cancelled_`, and the tutorial step can refuse either.
 */
#include "battle_ui/deck/DeckSelector.h"

#include <algorithm>
#include <climits>

#include "app/core/conversions.h"
#include "app/core/node_helpers.h"
#include "app/services/Config.h"
#include "app/services/UserData.h"
#include "battle_ui/deck/DeckController.h"
#include "battle_ui/deck/DeckPopUps.h"
#include "battle_ui/dialogs/LevelSummaryLayer.h"
#include "battle_ui/hand/CardWidgetTypes.h"
#include "battle_ui/hand/UICard.h"
#include "battle_ui/scene/GameScene.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/mlMenuItem.h"
#include "host/AdMob.h"
#include "host/AdsPlugin.h"

namespace {

constexpr float kVideoWaitSeconds = 10;
constexpr int kLocksZOrder = 100;

// Steps of the first battles' tutorial that keep the player in the selector.
bool tutorialHoldsSelector(const std::string& step) {
    return step == "5a" || step == "6a" || step == "2c+d" || step == "3a" || step == "3b";
}

// Depth first through the descendants; `node` itself is not tested. The call must not add or
// remove children, as the lists are being walked.
void forEachMenuItem(engine::Node* node, const std::function<void(mlMenuItem*)>& call) {
    for (const auto& child : node->getChildren()) {
        if (auto* item = dynamic_cast<mlMenuItem*>(child.get())) call(item);
        forEachMenuItem(child.get(), call);
    }
}

std::string modeWord(GameMode mode) {
    if (mode == GameMode::normal) return "NORMAL";
    if (mode == GameMode::hard) return "HARD";
    return "";
}

}  // namespace

DeckSelector* DeckSelector::create(GameScene* scene) {
    auto selector = make_intrusive<DeckSelector>();
    return selector->init(scene) ? engine::autoreleased(std::move(selector)) : nullptr;
}

DeckSelector::~DeckSelector() {
    // The observer holds a raw `this`, so a result arriving after destruction would reach a dead
    // object.
    stopListeningToVideo();
}

bool DeckSelector::init(GameScene* scene) {
    if (!LayerExt::init()) return false;
    scene_ = scene;
    loadCardAtlases();
    initBlockLayer("other::loading.png");
    // Decided once, here, whereas cancel() reads the step again on each press.
    if (!tutorialHoldsSelector(UserData::shared().tutorialStep())) setDisapparanceOnBackButton(true);
    NodeExt::load(kFile);
    controller_ = dynamic_cast<DeckController*>(getChildByPath("deckcontroller"));
    if (!controller_) {
        engine::Log::format("deck", "%s has no \"deckcontroller\"", kFile);
        // The screen still opens without its controller, which is why the other methods test
        // `controller_` for null.
        return true;
    }
    controller_->setScene(scene);
    int maxSize = CardsController::shared().getMaxDeckSize();
    // The catalogue can only lower the limit set in the layout: 10 in the layout and 7 in the
    // catalogue give 7.
    controller_->setMaxDeckSlots(std::min(controller_->getMaxDeckSlots(), maxSize));
    controller_->setAddToDeckFunction([this](UICard* card) { addCardToDeck(card); });
    arrangeLocks();
    while (!controller_->getDeck().empty() && int(controller_->getDeck().size()) > maxSize)
        controller_->removeCardFromDeck(controller_->getDeck().front().get());
    controller_->compileCollection();
    return true;
}

NodeExt::Callback DeckSelector::get_callback_by_description(const std::string& description) {
    if (description == "cancel") return [this](engine::Ref*) { cancel(); };
    if (description == "start") return [this](engine::Ref*) { start(); };
    if (description == "level_summary") return [this](engine::Ref*) { goToScoutReport(); };
    // The hangar screen is not part of the game yet.
    if (description == "hangar") return [](engine::Ref*) {};
    return LayerExt::get_callback_by_description(description);
}

// Rebuilds the locks from nothing, so it can run again after the limit changes. Locks fill the
// deck row from its last slot leftwards; when the limit reaches the slot count, none are made.
void DeckSelector::arrangeLocks() {
    if (!controller_) return;
    for (const IntrusivePtr<engine::Node>& lock : locks_) lock->removeFromParent();
    locks_.clear();
    // Without an ads lock this stays null, and showAds() then does nothing.
    adsLock_ = nullptr;
    int slots = controller_->getDeckSlots();
    int locked = slots - controller_->getMaxDeckSlots();
    bool useAds = Config::shared().get<bool>("useAds");
    const std::map<int, int>& stars = CardsController::shared().getSlotsStars();
    engine::Vec2 position = controller_->getDeckLastPos();
    for (int i = 0; i < locked; ++i, position.x -= controller_->getDeckDeltaX()) {
        // The ads lock is the leftmost one, next to the open slots. With 10 slots and a limit of
        // 7, it is the third lock made, on slot 8.
        bool adsLock = i == locked - 1 && useAds;
        IntrusivePtr<engine::Node> lock = xmlLoader::load_node(adsLock ? kAdsLockFile : kLockFile);
        // A lock that fails to load leaves its slot bare; the loop still steps the position, so
        // the others stay in place.
        if (!lock) continue;
        lock->setPosition(position);
        controller_->addChild(lock.get(), kLocksZOrder);
        locks_.push_back(lock);
        if (adsLock) {
            adsLock_ = lock;
            forEachMenuItem(lock.get(), [this](mlMenuItem* item) {
                item->setCallback([this](engine::Ref*) { showAds(); });
            });
            continue;
        }
        // The ads lock takes the first locked slot, so the star requirements shift right by one.
        // With 10 slots and a limit of 7, the locks from the right look up 10, 9, 8 without ads,
        // but 9, 8 with them.
        auto required = stars.find(slots - i - (useAds ? 1 : 0));
        if (auto* label = dynamic_cast<engine::Label*>(getNodeByPath(lock.get(), kStarsLabelPath)))
            label->setString(toStr(required == stars.end() ? 0 : required->second));
    }
}

void DeckSelector::showAds() {
    // A hidden lock means its slot has been granted already; the flag stops a second request while
    // one is pending.
    if (!adsLock_ || !adsLock_->isVisible() || listeningToVideo_) return;
    listeningToVideo_ = true;
    // Registered before the video is requested, so that a result delivered at once is not missed.
    // The unique id is the key that removes it later.
    AdsPlugin::shared().observerVideoResult.add(std::int64_t(uniqueId()),
                                                [this](bool watched) { onVideoResult(watched); });
    pushBlockLayer(true, kVideoWaitSeconds);
    if (AdMob::isRewardedVideoAvailable())
        AdMob::showRewardedVideo();
    else
        AdsPlugin::shared().onVideoNoOffers();
}

void DeckSelector::stopListeningToVideo() {
    // The flag makes this harmless to repeat: both the result and the destructor call it.
    if (!listeningToVideo_) return;
    listeningToVideo_ = false;
    AdsPlugin::shared().observerVideoResult.remove(std::int64_t(uniqueId()));
}

void DeckSelector::onVideoResult(bool watched) {
    stopListeningToVideo();
    popBlockLayer();
    if (!watched || !adsLock_ || !controller_) return;
    // Hidden, not removed, so showAds() refuses another video for the same slot.
    adsLock_->setVisible(false);
    // For this visit only: the slot is not saved.
    controller_->setMaxDeckSlots(controller_->getMaxDeckSlots() + 1);
}

// No card information panel yet: taps show nothing.
void DeckSelector::onCardTapped(UICard*) {}

void DeckSelector::addCardToDeck(UICard* card) {
    if (controller_) controller_->DeckController::addCardToDeck(card);
}

bool DeckSelector::checkDeck() const {
    // Asks the catalogue, not the controller; the two agree because the controller writes every
    // deck change there at once.
    return !CardsController::shared().getDeck(Card::tower | Card::hero | Card::ability).empty();
}

void DeckSelector::showMessageEmptyDeck() {
    nextTutorial();
    pushDeckPopUp(this, kEmptyDeckDialog);
}

void DeckSelector::goToScoutReport() {
    if (!scene_) return;
    if (LevelSummaryLayer* summary = LevelSummaryLayer::create(scene_)) scene_->pushLayer(summary, true);
}

void DeckSelector::start() {
    // Closing already: a second press must not start the level twice.
    if (started_) return;
    std::string step = UserData::shared().tutorialStep();
    if (step == "5a" || step == "2c+d" || step == "3a") return;
    // This step needs at least two towers or heroes in the deck; abilities do not count.
    if (step == "3b" && CardsController::shared().getDeck(Card::tower | Card::hero).size() < 2) return;
    if (!checkDeck()) {
        if (step == "6a" && scene_) scene_->destroyTutorial();
        showMessageEmptyDeck();
        return;
    }
    if (step == "3b" && scene_) scene_->destroyTutorial();
    cancelled_ = false;
    // Set only after every check has passed, so a refused press can be repeated.
    started_ = true;
    // Levels are indexed from 0 but reported from 1: index 4 in hard mode is sent as "HARD-5".
    std::string level = scene_ ? toStr(scene_->getLevelIndex() + 1) : "0";
    AdMob::sendStatistics("player_start", (scene_ ? modeWord(scene_->getLevelMode()) : "") + "-" + level);
    disappearance();
}

void DeckSelector::cancel() {
    if (tutorialHoldsSelector(UserData::shared().tutorialStep())) return;
    cancelled_ = true;
    disappearance();
}
