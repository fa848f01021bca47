#pragma once

#include "app/core/IntrusivePtr.h"
#include "battle_ui/hand/CardsCounter.h"
#include "framework/menus/DraggableItem.h"

class Card;

// A card the player drags or taps: built from "ini/cards/card_<type>.xml" and named after its
// card. It drags as a DraggableItem does, keeping the offset at which the finger took it, and
// tells the catalogue's observers of taps and drags (its own events first: "ontap",
// "ondrop_began", "ondrop_moved", "ondrop_ended"). Disabled, it takes no touches.
class UICard : public DraggableItem {
public:
    // The action that applies a change of the enabled flag, so that a later change replaces it.
    static constexpr int kEnableActionTag = 0x75c4;

    static UICard* create();
    // Card widgets are made by their card: Card::createUICard, Card::createUICardWithCounter.
    bool init() override;

    // Gives the card and enables the widget without running events.
    void setCard(Card* card);
    Card* getCard() const { return card_; }
    void setCardLevel(int level) { level_ = level; }
    int getCardLevel() const { return level_; }
    // Applied on the next frame; a later change replaces a pending one. Nothing when unchanged.
    void setEnabled(bool enabled, bool runEvents);
    bool isEnabled() const { return enabled_; }
    void setNewVisible() { runEvent("new_visible"); }
    void runNewAnimation() { runEvent("fireworks"); }
    void setCounter(int count);
    void setCardsCounter(CardsCounter* counter);
    CardsCounter* getCardsCounter() const { return counter_.get(); }
    // Same card level and card name.
    bool sameAs(const UICard& other) const;
    // A tap: "ontap" unless the card is shown enlarged, then the tap observers.
    void activate() override;

protected:
    void onDragBegan(engine::Vec2 start) override;
    void onDragMoved(engine::Vec2 touch) override;
    void onDragEnded(engine::Vec2 touch) override;

private:
    IntrusivePtr<CardsCounter> counter_;
    Card* card_ = nullptr;
    int level_ = 0;
    bool enabled_ = false;
};
