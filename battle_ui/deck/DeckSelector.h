#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "framework/nodes/LayerExt.h"

class DeckController;
class GameScene;
class UICard;

// The layer the battle scene pushes before a single-play level: the deck editor of
// "ini/deckSelector/deck_selector.xml", the deck slots the player's stars have not opened shown
// locked (the first of them opens for this visit after a rewarded video, with "useAds"), and
// "start" and "cancel". It closes cancelled unless "start" found a card to play in the deck.
class DeckSelector : public LayerExt {
public:
    static constexpr const char* kFile = "ini/deckSelector/deck_selector.xml";
    static constexpr const char* kLockFile = "ini/deckSelector/deck_selector_lock.xml";
    static constexpr const char* kAdsLockFile = "ini/deckSelector/deck_selector_ads_lock.xml";
    static constexpr const char* kEmptyDeckDialog = "ini/dialogs/emptydeck.xml";
    static constexpr const char* kStarsLabelPath = "count_stars/label_count";

    // The scene may be null (a selector outside a battle).
    static DeckSelector* create(GameScene* scene);
    ~DeckSelector() override;
    bool init(GameScene* scene);

    Callback get_callback_by_description(const std::string& description) override;

    void arrangeLocks();
    void showAds();
    void onCardTapped(UICard* card);
    void addCardToDeck(UICard* card);
    // True when the deck holds a tower, a hero or an ability.
    bool checkDeck() const;
    void showMessageEmptyDeck();
    void goToScoutReport();
    void nextTutorial() {}
    // "start"; nothing in the tutorial steps that forbid it, the empty-deck dialog on an empty deck.
    void start();
    // "cancel"; nothing in the tutorial steps that forbid it.
    void cancel();

    // True until "start" closes the selector: every other way out cancels the level.
    bool isCancelled() const { return cancelled_; }
    DeckController* getDeckController() const { return controller_.get(); }
    engine::Node* getAdsLock() const { return adsLock_.get(); }
    const std::vector<IntrusivePtr<engine::Node>>& getLocks() const { return locks_; }

private:
    void onVideoResult(bool watched);
    void stopListeningToVideo();

    GameScene* scene_ = nullptr;
    bool started_ = false;
    IntrusivePtr<DeckController> controller_;
    IntrusivePtr<engine::Node> adsLock_;
    std::vector<IntrusivePtr<engine::Node>> locks_;
    bool cancelled_ = true;
    bool listeningToVideo_ = false;
};
