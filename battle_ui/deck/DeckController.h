#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "battle_ui/deck/CardsList.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

class GameScene;
class UICard;

// The deck editor behind every deck screen: the player's collected cards in rows ("places", one
// per card type or one for all), the deck in a row of its own, cards moved between them by drag
// and drop within the limits per type, every change written to the catalogue at once. In upgrade
// mode it shows the upgradeable copies instead, grouped. Screens may replace how cards are added,
// removed and laid out.
class DeckController : public engine::Node, public NodeExt {
public:
    using CardSet = std::vector<IntrusivePtr<UICard>>;
    using ArrangeFunction = std::function<void(bool immediate)>;
    using CardFunction = std::function<void(UICard* card)>;
    using PositionFunction = std::function<engine::Vec2(const std::string& name)>;
    using RotationFunction = std::function<float(const std::string& name)>;

    // The tag of a card's move into its slot; a new move replaces a running one.
    static constexpr int kMoveActionTag = 44497;
    static constexpr int kScrollActionTag = 356363;
    // The place key of a row that shows every type.
    static constexpr int kAllTypes = 15;
    static constexpr int kTowerLimit = 6;
    static constexpr int kAbilityLimit = 3;
    static constexpr int kHeroLimit = 4;
    // Extra horizontal gap after each card in upgrade mode.
    static constexpr float kUpgradeGap = 15;
    // How far outside its row a collection card stays visible.
    static constexpr float kVisibleMargin = 25;

    static DeckController* create();
    ~DeckController() override;
    bool init() override;
    engine::Node* as_node_pointer() override { return this; }

    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    void onLoaded() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void compileCollection();
    void clearCollection();
    void fillCollectionWithDeck();
    void fillCollectionWithUpgrades();
    void arrangeCollection(bool immediate);
    void arrangeDeck(bool immediate);
    void addCardToDeck(UICard* card);
    void addCardToDeckByName(std::string_view name);
    void removeCardFromDeck(UICard* card);
    void removeAllCardFromDeck();
    void saveDeck();
    // Moves a row's cursor by amount × its width, within the row's cards; "deck" moves nothing.
    void scrollCollection(std::string_view type, float amount, bool& atStart, bool& atEnd);
    void hideCollectionOutsideRects();
    void onCardDragBegan(UICard* card, const engine::Vec2& position);
    void onCardDragEnded(UICard* card, const engine::Vec2& position);
    // Builds the rows again shortly after a layer above closed; entering the scene again runs it.
    void afterPop();

    // The row of a type (the single row when one place shows all types); null when none.
    CardsList* getPlace(int type);
    const std::map<int, CardsList>& getPlaces() const { return places_; }
    const CardSet& getDeck() const { return deck_; }
    // The collection cards of a type; empty for a type without cards.
    const CardSet& getCollection(int type) const;
    int getDeckSlots() const { return deckSlots_; }
    // Below 0 counts as 0.
    void setDeckSlots(int slots);
    virtual int getMaxDeckSlots() const { return maxDeckSlots_; }
    virtual void setMaxDeckSlots(int slots) { maxDeckSlots_ = slots; }
    engine::Vec2 getDeckFirstPos() const;
    engine::Vec2 getDeckLastPos() const;
    float getDeckDeltaX() const;
    const engine::Rect& getDeckRect() const { return deckRect_; }
    bool isUpgradeMode() const { return upgradeMode_; }
    bool isMoving(UICard* card) const;
    void setScene(GameScene* scene) { scene_ = scene; }

    // An empty function restores the controller's own.
    void setArrangeCollectionFunction(ArrangeFunction function);
    void setArrangeDeckFunction(ArrangeFunction function);
    void setAddToDeckFunction(CardFunction function);
    void setRemoveFromDeckFunction(CardFunction function);
    void setFunctionGetCardPositionInDeck(PositionFunction function) {
        positionInDeck_ = std::move(function);
    }
    void setFunctionGetCardRotationInDeck(RotationFunction function) {
        rotationInDeck_ = std::move(function);
    }

    static bool compareUICardX(const UICard* a, const UICard* b);
    static bool compareUICardGrouped(const UICard* a, const UICard* b);

private:
    bool owns(const UICard* card) const;
    bool inDeck(const UICard* card) const;
    // The pop-up for a card whose type is full in the deck; empty while there is room.
    std::string limitPopUp(const UICard* card) const;
    void markPlaceDirty(const UICard* card);
    void moveCard(UICard* card, engine::Vec2 position, float rotation, float duration, bool hideAfter);
    void checkTutorial(const UICard* card);
    CardSet allCollection() const;

    int towerLimit_ = kTowerLimit;
    int abilityLimit_ = kAbilityLimit;
    int heroLimit_ = kHeroLimit;
    GameScene* scene_ = nullptr;
    bool perTypePlaces_ = true;
    std::map<int, CardsList> places_;
    int typeMask_ = 0;
    engine::Rect deckRect_;
    float cardXDist_ = 50;
    float extraWidth_ = 0;
    int deckSlots_ = 10;
    int maxDeckSlots_ = 10;
    float shakeTime_ = 0.5f;
    bool upgradeMode_ = false;
    bool scrollable_ = false;
    int upgradeMaxLevel_ = 9;
    std::map<int, CardSet> collection_;
    CardSet deck_;
    std::map<const UICard*, bool> moving_;
    ArrangeFunction arrangeCollection_;
    ArrangeFunction arrangeDeck_;
    CardFunction addToDeck_;
    CardFunction removeFromDeck_;
    PositionFunction positionInDeck_;
    RotationFunction rotationInDeck_;
    bool subscribed_ = false;
    bool entered_ = false;
};
