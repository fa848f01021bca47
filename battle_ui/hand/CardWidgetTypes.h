#pragma once

// The property identifiers of the card widgets, in the cards' range.
enum CardWidgetProperty : int {
    kPropertyCardCount = 280,
    kPropertyCardsShow,
    kPropertyEndlessStack,
    kPropertyDragEnabled,
    kPropertyCardXDist,
    kPropertyDeckCount,
    kPropertyMaxDeckSlots,
    kPropertyShakeTime,
    kPropertyUpgradeMaxLevel,
    kPropertyMode,
    kPropertyScrollable,
};

// Books "uicard", "cardstack" and "deckcontroller" with the factory and their properties with the
// scene loader. Safe to call again.
void registerCardWidgetTypes();

// Loads the "cards" and "other" atlases under those aliases, unless they are loaded.
void loadCardAtlases();
