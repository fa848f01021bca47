#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/ObServer.h"
#include "app/core/Singlton.h"
#include "cards/Card.h"
#include "cards/CompareCard.h"
#include "engine/core/Geometry.h"

class UICard;

// The card catalogue, read from "ini/cards/cards.xml" on first use, with the player's collection
// and deck kept in the user data ("cards_collection"), the deck size unlocked by stars, the
// upgrade times and the one card being upgraded ("cards_to_upgrade"). Card widgets report taps
// and drags through its observers. A missing file gives an empty catalogue. Main thread only.
class CardsController : public Singlton<CardsController> {
public:
    static constexpr std::string_view kFile = "ini/cards/cards.xml";
    static constexpr std::string_view kDefaultDecksFile = "ini/cards/default_decks.xml";
    static constexpr std::string_view kCollectionKey = "cards_collection";
    static constexpr std::string_view kUpgradeKey = "cards_to_upgrade";
    static constexpr std::string_view kFirstLaunchKey = "first_launch";
    static constexpr std::string_view kDefaultDecksAppliedKey = "CardsController_loadDefaultDecks_ignore";
    static constexpr std::string_view kInstantUpgradeKey = "instantUpgradeCardsBeforeLevel";
    // Every type but robot skills.
    static constexpr int kAllTypes = Card::tower | Card::hero | Card::ability | Card::hangar;

    using Cards = std::map<std::string, Card*, CompareCard>;
    using TapObserver = ObServer<CardsController, std::function<void(UICard*)>>;
    using DragObserver = ObServer<CardsController, std::function<void(UICard*, const engine::Vec2&)>>;

    TapObserver observerOnTap;
    DragObserver observerDragBegan;
    DragObserver observerDragMoved;
    DragObserver observerDragEnded;

    // Null when the catalogue has no such card.
    Card* getCard(std::string_view name);
    const Card* getCard(std::string_view name) const;
    // The cards whose type is in the mask, by rarity then name.
    Cards getCards(int typeMask);
    // Of those, the collected ones only.
    Cards getCollection(int typeMask);
    // Of those, the ones in the deck only.
    Cards getDeck(int typeMask);

    // One more copy at a level (a card the player did not hold becomes new); saved. Names the
    // catalogue lacks are ignored.
    void addToCollection(std::string_view name, int level);
    // Every card of the mask is in the deck exactly when the list names it; saved.
    void setDeck(const std::vector<std::string>& names, int typeMask);
    // Writes the collection and deck flags and saves the user data.
    void saveCards();
    // Applies the saved collection to the catalogue.
    void loadCards();
    // Sets the deck flags from kDefaultDecksFile, once per profile.
    void loadDefaultDecks();
    // Keeps the "<name>_lvl" macro of a tower at its card level, capped at 6.
    void onCardUpdated(const Card& card);

    // The deck slots the player's stars unlock; the largest int when no table limits it.
    int getMaxDeckSize() const;
    // Deck slots -> stars needed.
    const std::map<int, int>& getSlotsStars() const { return slotsStars_; }
    // The stars counted by getMaxDeckSize (installed by the score counters); 0 stars without one.
    static void setStarsSource(std::function<int()> source);

    // Seconds an upgrade from a card level takes: 0 before the configured number of passed levels
    // and without a table.
    int getCardUpgradeTime(int level) const;
    // Starts an upgrade that ends `seconds` from now; it runs only when the card has two copies of
    // that level to combine. Saved.
    void setCardToUpgrade(std::string_view name, int level, int seconds);
    // (level, name) of the last card set to upgrade.
    std::pair<int, std::string> getCardToUpgrade() const { return {upgradeLevel_, upgradeName_}; }
    // Reads the saved upgrade first.
    bool isCardUpgrading();
    int getSecondsToCardUpgrade() const;
    void setCardToUpgradeTimeToNow();
    // Combines two copies of the stored level into one of the next level, ends the upgrade and
    // saves.
    void applyCardUpgrade();

    // Reads the catalogue again from the current content and the saved data, as the first use does
    // (tests and tools change both).
    void reload();

protected:
    void onCreate() override { reload(); }

private:
    void readCatalogue();
    void loadCardToUpgrade();
    void saveCardToUpgrade();
    Cards select(int typeMask, const std::function<bool(const Card&)>& keep);

    std::map<std::string, Card, std::less<>> cards_;
    // Saved entries of cards the catalogue lacks, written back as they were read.
    std::vector<std::string> unknownEntries_;
    std::map<int, int> slotsStars_;
    std::vector<int> upgradeTimes_;
    std::string upgradeName_;
    int upgradeLevel_ = 0;
    // Nanoseconds of the wall clock.
    std::int64_t upgradeEnd_ = 0;
    bool upgrading_ = false;
};
