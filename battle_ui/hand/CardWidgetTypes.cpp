/*
 * Makes the card widgets and their properties known to the XML loading, and loads the pictures
 * they use. The types and properties have to be booked before a description that uses them is
 * loaded.
 */
#include "battle_ui/hand/CardWidgetTypes.h"

#include "app/services/ImageManager.h"
#include "battle_ui/deck/DeckController.h"
#include "battle_ui/hand/CardsStack.h"
#include "battle_ui/hand/UICard.h"
#include "framework/core/Factory.h"
#include "framework/core/xmlLoader.h"

void registerCardWidgetTypes() {
    Factory& factory = Factory::shared();
    factory.book<UICard>("uicard");
    factory.book<CardsStack>("cardstack");
    factory.book<DeckController>("deckcontroller");
    // Each name is tied to a number that CardsStack::setProperty switches on: "cardcount" gives
    // 280 and "cardsshow" 281. A name left out here would not reach its case there by name.
    xmlLoader::bookProperty("cardcount", kPropertyCardCount);
    xmlLoader::bookProperty("cardsshow", kPropertyCardsShow);
    xmlLoader::bookProperty("endlessstack", kPropertyEndlessStack);
    xmlLoader::bookProperty("dragEnabled", kPropertyDragEnabled);
    xmlLoader::bookProperty("card_x_dist", kPropertyCardXDist);
    xmlLoader::bookProperty("deck_count", kPropertyDeckCount);
    xmlLoader::bookProperty("max_deck_slots", kPropertyMaxDeckSlots);
    xmlLoader::bookProperty("shake_time", kPropertyShakeTime);
    xmlLoader::bookProperty("upgrade_max_level", kPropertyUpgradeMaxLevel);
    xmlLoader::bookProperty("mode", kPropertyMode);
    xmlLoader::bookProperty("scrollable", kPropertyScrollable);
}

void loadCardAtlases() {
    ImageManager& images = ImageManager::shared();
    if (!images.isLoaded("images/cards.plist")) images.load_plist("images/cards.plist", "cards");
    if (!images.isLoaded("images/other.plist")) images.load_plist("images/other.plist", "other");
}
