/*
 * Builds a card's widget from the XML of its type and reports the player's taps and drags on it. A
 * touch runs the widget's own event, then goes to the CardsController's observers, and a drag goes
 * on to DraggableItem after that. The Card is held as a plain pointer, so it has to outlive the
 * use the widget makes of it.
 */
#include "battle_ui/hand/UICard.h"

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "battle_ui/hand/CardsCounter.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "engine/actions/CallFunc.h"
#include "engine/core/Log.h"
#include "framework/core/xmlLoader.h"

UICard* UICard::create() {
    auto card = make_intrusive<UICard>();
    return card->init() ? engine::autoreleased(std::move(card)) : nullptr;
}

IntrusivePtr<UICard> Card::createUICard(int level) {
    if (level < 1) level = getMaxCollectedLevel();
    std::string path = "ini/cards/card_" + getTypeName() + ".xml";
    IntrusivePtr<UICard> widget;
    {
        // The inner scope ends the life of the macros right after the load that needs them.
        Macros::Temporal macros({{"card_type", getTypeName()},
                                 {"card_name", name},
                                 {"card_level", toStr(level)},
                                 {"card_rarity", toStr(rarity)}});
        widget = xmlLoader::load_node<UICard>(path);
    }
    if (!widget) {
        engine::Log::format("cards", "%s does not build a card widget", path.c_str());
        return nullptr;
    }
    widget->setName(name);
    widget->setCard(this);
    widget->setCardLevel(level);
    return widget;
}

IntrusivePtr<UICard> Card::createUICardWithCounter(int level) {
    IntrusivePtr<UICard> widget = createUICard(level);
    if (!widget) return nullptr;
    if (CardsCounter* counter = CardsCounter::create()) {
        widget->addChild(counter);
        widget->setCardsCounter(counter);
    }
    return widget;
}

bool UICard::init() {
    if (!DraggableItem::init()) return false;
    setGrabWhereTouched(true);
    setTapWhileDragDisabled(true);
    setSound("");
    return true;
}

void UICard::setCard(Card* card) {
    card_ = card;
    // On a new widget enabled_ is still false, so this counts as a change and reaches
    // DraggableItem.
    setEnabled(true, false);
}

void UICard::setEnabled(bool enabled, bool runEvents) {
    // Compares with the last request, not with what DraggableItem has been told so far. Turning on
    // and then off within a frame leaves only the off pending, and repeating a value does nothing,
    // even with another runEvents.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    stopActionByTag(kEnableActionTag);
    // Applied outside the touch dispatch that may have caused it.
    engine::Action* apply = engine::CallFunc::create(
        [this, enabled, runEvents] { DraggableItem::setEnabled(enabled, runEvents); });
    apply->setTag(kEnableActionTag);
    runAction(apply);
}

void UICard::setCounter(int count) {
    if (counter_) counter_->setCounterUI(count);
}

void UICard::setCardsCounter(CardsCounter* counter) {
    counter_ = counter;
}

bool UICard::sameAs(const UICard& other) const {
    return level_ == other.level_ && getName() == other.getName();
}

void UICard::activate() {
    // An observer may let go of the card; this reference keeps it alive until the call ends.
    IntrusivePtr<UICard> hold(this);
    if (getScale() <= 1) runEvent("ontap");
    CardsController::shared().observerOnTap.pushevent(this);
}

void UICard::onDragBegan(engine::Vec2 start) {
    runEvent("ondrop_began");
    CardsController::shared().observerDragBegan.pushevent(this, start);
    DraggableItem::onDragBegan(start);
}

void UICard::onDragMoved(engine::Vec2 touch) {
    runEvent("ondrop_moved");
    CardsController::shared().observerDragMoved.pushevent(this, touch);
    DraggableItem::onDragMoved(touch);
}

void UICard::onDragEnded(engine::Vec2 touch) {
    // The base call below still needs the widget after the observers have run, and one of them may
    // have dropped it.
    IntrusivePtr<UICard> hold(this);
    runEvent("ondrop_ended");
    CardsController::shared().observerDragEnded.pushevent(this, touch);
    DraggableItem::onDragEnded(touch);
}
