#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

class Card;
class UICard;
namespace engine {
class Label;
}

// The battle pile of one deck card: up to "cardsshow" UICards stacked with the top one first, a
// count of plays left (an endless pile never runs out), the card's cost and count labels, and a
// radial cooldown after each play. Its cards are playable while the pile is enabled, not cooling
// down and the battle gold covers the cost. Its look is "ini/cards/cards_stack.xml".
class CardsStack : public engine::Node, public NodeExt {
public:
    static constexpr std::string_view kFile = "ini/cards/cards_stack.xml";
    static constexpr int kDefaultCardsShown = 3;
    // Seconds a dropped card takes to slide back onto its pile.
    static constexpr float kSlideBackSeconds = 0.5f;
    // How far a dragged card's layers rise above those of every pile.
    static constexpr float kDraggedLayers = 1000;

    // A pile that a description fills ("cardcount", "cardsshow", "endlessstack", the entity
    // "cards").
    static CardsStack* create();
    // The battle pile of a card, named after it; null for a null card.
    static CardsStack* create(Card* card);
    ~CardsStack() override;
    bool init() override;
    bool init(Card* card);
    engine::Node* as_node_pointer() override { return this; }

    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    void onLoaded() override;

    // Appends below the cards already there.
    void addUICard(UICard* card);
    // One more play: a card surfaces when the pile shows fewer than it may.
    void incCardsCount();
    // One play used: the top card leaves (or goes to the bottom while the pile still shows all it
    // may) and, with startCooldown, the cooldown runs. An empty pile only updates its labels.
    void decCardsCount(bool startCooldown);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Enables each card that may be played now.
    void checkEnabled();
    void checkDragEnabled();
    void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
    bool isDragEnabled() const { return dragEnabled_; }
    void setCooldown(float seconds);
    float getCooldown() const { return cooldown_; }
    void startProgress();
    void endProgress();
    void updateLabels();

    // Gives a pile built from a description, and each of its cards, the catalogue card it plays.
    void setCard(Card* card);
    Card* getCard() const { return card_; }
    int getCount() const { return count_; }
    bool isEndless() const { return endless_; }
    bool isInCooldown() const { return inCooldown_; }
    // Layered, the pile gives its pictures and texts global z by layers (kept through every change
    // of its order), for a sort scope that holds piles only; otherwise all of it draws at 0.
    void setLayered(bool layered);
    int getCardsShown() const { return cardsShown_; }
    const std::vector<IntrusivePtr<UICard>>& getCards() const { return cards_; }

private:
    void subscribe();
    void unsubscribe();
    void buildProgressAction();
    void onCardDragBegan(UICard* card);
    void onCardDragEnded(UICard* card);
    bool owns(const UICard* card) const;
    IntrusivePtr<UICard> makeCard();
    int cost() const;
    void layer();

    int cardsShown_ = kDefaultCardsShown;
    int nextZOrder_ = 0;
    std::vector<IntrusivePtr<UICard>> cards_;
    Card* card_ = nullptr;
    bool endless_ = false;
    bool inCooldown_ = false;
    bool enabled_ = true;
    int count_ = 0;
    IntrusivePtr<engine::Node> costNode_;
    IntrusivePtr<engine::Node> countNode_;
    IntrusivePtr<engine::Label> costLabel_;
    IntrusivePtr<engine::Label> countLabel_;
    IntrusivePtr<engine::Node> progress_;
    IntrusivePtr<engine::Action> progressAction_;
    float cooldown_ = 0;
    bool dragEnabled_ = true;
    bool subscribed_ = false;
    bool layered_ = false;
};
