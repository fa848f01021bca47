/*
 * Keeps two sets of card names in step with the user data: loading replaces both from
 * comma-separated text, and a change to either writes both back. A new hangar card enters both
 * sets, and each is then cleared or marked viewed without touching the other.
 */
#include "cards/NewCardsCollection.h"

#include "app/core/split.h"
#include "app/services/UserData.h"
#include "cards/CardsController.h"

namespace {

std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + ",";
    return text;
}

}  // namespace

void NewCardsCollection::load() {
    cards_.clear();
    hangarCards_.clear();
    UserData& data = UserData::shared();
    split(cards_, data.get_string(kCardsKey), ',');
    split(hangarCards_, data.get_string(kHangarCardsKey), ',');
    // Doubled separators give empty pieces, which name no card.
    cards_.erase("");
    hangarCards_.erase("");
}

void NewCardsCollection::save() {
    UserData& data = UserData::shared();
    data.write_string(kCardsKey, joined(cards_));
    data.write_string(kHangarCardsKey, joined(hangarCards_));
    data.save();
}

void NewCardsCollection::addNewCard(std::string_view name) {
    cards_.emplace(name);
    // The catalogue is needed only to recognise hangar cards. A name it lacks is still recorded as
    // new, but not as a hangar part.
    const Card* card = CardsController::shared().getCard(name);
    if (card && card->type == Card::hangar) hangarCards_.emplace(name);
    save();
}

void NewCardsCollection::newCardViewed(std::string_view name) {
    cards_.erase(std::string(name));
    save();
}

void NewCardsCollection::newHangarCardViewed(std::string_view name) {
    hangarCards_.erase(std::string(name));
    save();
}

void NewCardsCollection::clearNewCards() {
    cards_.clear();
    save();
}

void NewCardsCollection::clearNewHangarCards() {
    hangarCards_.clear();
    save();
}
