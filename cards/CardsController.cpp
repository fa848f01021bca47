/*
 * Builds the card catalogue from XML, lays the player's saved copies and deck flags over it, and
 * writes changes back to the user data as text. Changes are made on the cards in memory first,
 * then saveCards writes the whole collection again. The single running upgrade has its own saved
 * text and is held in memory as a name, a level and an end time. Loading must go catalogue first,
 * saved data second, because saved entries are matched to catalogue cards by name.
 */
#include "cards/CardsController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include <pugixml.hpp>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/core/split.h"
#include "app/services/Config.h"
#include "app/services/UserData.h"
#include "cards/NewCardsCollection.h"
#include "engine/core/Clock.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/xmlLoader.h"

namespace {

constexpr std::int64_t kNanoseconds = 1'000'000'000;
// The upgrade tutorial needs two copies of this card.
constexpr std::string_view kGrantedCard = "tower_mermaid";
constexpr int kMaxPreviewLevel = 6;
constexpr int kNormalMode = 1;

// Created on the first call, so a source can be installed before the controller exists. It stays
// empty until then, and getMaxDeckSize tests for that.
std::function<int()>& starsSource() {
    static std::function<int()> source;
    return source;
}

// Upgrade ends are saved and compared in a later run, which needs the wall clock and not a timer
// that starts with the program.
std::int64_t now() {
    return engine::Clock::wallSeconds() * kNanoseconds;
}

// Null for a card that is neither a hangar card nor in the table; applyCardUpgrade then reports
// nothing.
const char* achievementOf(const Card& card) {
    if (card.type == Card::hangar) return "uge";
    static const std::map<std::string, const char*, std::less<>> kTowers = {
        {"tower_magic", "bm"}, {"tower_dwarf", "dm"},    {"tower_lord", "um"},
        {"tower_fire", "mm"},  {"tower_mermaid", "mbm"}, {"tower_queen", "qsm"},
    };
    auto found = kTowers.find(card.name);
    return found == kTowers.end() ? nullptr : found->second;
}

// load_buffer copies the text, so the document outlives the local string. A failed parse drops the
// partly built tree, and the callers' loops then find no children.
pugi::xml_document readDocument(std::string_view path) {
    pugi::xml_document document;
    std::string text = engine::FileUtils::shared().readText(path);
    if (!document.load_buffer(text.data(), text.size())) document.reset();
    return document;
}

Card readCard(pugi::xml_node element) {
    Card card;
    card.type = Card::strToType(element.name());
    card.name = element.attribute("name").as_string();
    card.parameters.parse(element.attribute("paramcollection").as_string());
    if (pugi::xml_node params = element.child("paramcollection"))
        xmlLoader::load_paramcollection(card.parameters, params);
    card.rarity = element.attribute("rarity").as_int(0);
    card.createByTap = strTo<bool>(element.attribute("createUnitByTap").as_string("no"));
    // The attribute is tested for presence because a card without it is available, which empty
    // text need not convert to.
    pugi::xml_attribute available = element.attribute("availabled");
    card.available = !available || strTo<bool>(available.as_string());
    pugi::xml_attribute target = element.attribute("target");
    // Only a missing target depends on the type. A target that is present but unknown gives road,
    // even for a tower.
    card.target = target ? Card::strToTarget(target.as_string())
                         : (card.type == Card::tower ? Card::tower_place : Card::road);
    for (pugi::xml_node level : element.child("cardlevels").children()) {
        // Comments between levels must not take an entry, or later levels would shift. An element
        // without attributes does take one.
        if (level.type() != pugi::node_element) continue;
        ParamCollection& values = card.cardLevels.emplace_back();
        for (pugi::xml_attribute attribute : level.attributes())
            values.set(attribute.name(), attribute.value(), false);
    }
    // The card starts with one copy at level 1. A saved entry for it replaces this in loadCards.
    if (strTo<bool>(element.attribute("early").as_string("no"))) card.collected = {{1, 1}};
    return card;
}

}  // namespace

void CardsController::setStarsSource(std::function<int()> source) {
    starsSource() = std::move(source);
}

void CardsController::reload() {
    readCatalogue();
    loadCards();
    loadCardToUpgrade();
    // This runs after loadCards so that a saved deck is seen and kept. A deck the player emptied
    // also gets here, but the once-per-profile flag stops the defaults from returning.
    if (getDeck(kAllTypes).empty()) loadDefaultDecks();
}

void CardsController::readCatalogue() {
    // Card pointers handed out before this point are no longer valid and must be fetched again.
    cards_.clear();
    slotsStars_.clear();
    upgradeTimes_.clear();
    pugi::xml_document document = readDocument(kFile);
    pugi::xml_node root = document.document_element();
    for (pugi::xml_node element : root.child("cards").children()) {
        if (element.type() != pugi::node_element) continue;
        Card card = readCard(element);
        if (card.name.empty()) continue;
        // A later element with the same name replaces the earlier card.
        auto [entry, added] = cards_.insert_or_assign(card.name, std::move(card));
        if (entry->second.isCollected()) onCardUpdated(entry->second);
    }
    for (pugi::xml_node entry : root.child("slots").children())
        if (entry.type() == pugi::node_element)
            slotsStars_.emplace(entry.attribute("slots").as_int(), entry.attribute("stars").as_int());
    for (pugi::xml_node entry : root.child("upgradetime").children())
        if (entry.type() == pugi::node_element)
            upgradeTimes_.push_back(int(strTo<float>(entry.text().get())));
}

Card* CardsController::getCard(std::string_view name) {
    auto found = cards_.find(name);
    return found == cards_.end() ? nullptr : &found->second;
}

const Card* CardsController::getCard(std::string_view name) const {
    auto found = cards_.find(name);
    return found == cards_.end() ? nullptr : &found->second;
}

// A mask of tower and hero is 1 | 2 = 3, so an ability (4 & 3 = 0) is left out. The result points
// at the catalogue's own cards, so changes through it are real, but it must not be kept across a
// reload.
CardsController::Cards CardsController::select(int typeMask, const std::function<bool(const Card&)>& keep) {
    Cards result;
    for (auto& [name, card] : cards_)
        if ((card.type & typeMask) && keep(card)) result.emplace(name, &card);
    return result;
}

CardsController::Cards CardsController::getCards(int typeMask) {
    return select(typeMask, [](const Card&) { return true; });
}

CardsController::Cards CardsController::getCollection(int typeMask) {
    return select(typeMask, [](const Card& card) { return card.isCollected(); });
}

CardsController::Cards CardsController::getDeck(int typeMask) {
    return select(typeMask, [](const Card& card) { return card.isInDeck(); });
}

void CardsController::addToCollection(std::string_view name, int level) {
    Card* card = getCard(name);
    if (!card) return;
    // Asked before collect, which makes the card count as collected.
    if (!card->isCollected()) NewCardsCollection::shared().addNewCard(card->name);
    card->collect(level, 1);
    saveCards();
    onCardUpdated(*card);
}

void CardsController::loadCards() {
    // saveCards can call this again in the same run; without clearing, the kept entries would
    // double.
    unknownEntries_.clear();
    std::vector<std::string> entries;
    split(entries, UserData::shared().get_string(kCollectionKey), ',');
    for (const std::string& entry : entries) {
        std::vector<std::string> fields;
        split(fields, entry, '|');
        // Without the deck flag the entry cannot be read.
        if (fields.size() < 2 || fields[0].empty()) continue;
        Card* card = getCard(fields[0]);
        if (!card) {
            unknownEntries_.push_back(entry);
            continue;
        }
        card->setInDeck(strTo<bool>(fields[1]));
        // The saved pairs replace what the catalogue gave an early card. Cards with no saved entry
        // keep their catalogue state.
        card->collected.clear();
        for (std::size_t i = 2; i < fields.size(); ++i) {
            std::optional<engine::Vec2> pair = strToPointStrict(fields[i]);
            if (!pair) continue;
            // A pair is stored as a point, x the level and y the copies, so the floats are rounded
            // back to whole numbers.
            card->collected[int(std::lround(pair->x))] = int(std::lround(pair->y));
        }
        onCardUpdated(*card);
    }
}

void CardsController::saveCards() {
    UserData& data = UserData::shared();
    std::string text;
    for (const auto& [name, card] : cards_) {
        if (!text.empty()) text += ",";
        text += name + "|" + toStr(card.isInDeck());
        // The first save that finds this card collected and outside the deck raises its lowest
        // level to at least two copies. The first-launch key goes from empty to "1" here and to
        // "2" below, so it happens once.
        bool grant = name == kGrantedCard && !card.isInDeck() && card.isCollected() &&
                     data.get_string(kFirstLaunchKey).empty();
        if (grant) {
            data.write_string(kFirstLaunchKey, "1");
            data.save();
        }
        // The pair is a copy, so the raised count goes into the text only; the card itself gets it
        // from loadCards below.
        for (auto [level, count] : card.collected) {
            // A profile from before the grant may already hold more copies.
            if (grant && level == card.collected.begin()->first) count = std::max(count, 2);
            text += "|" + toStr(engine::Vec2(float(level), float(count)));
        }
    }
    for (const std::string& entry : unknownEntries_) text += (text.empty() ? "" : ",") + entry;
    data.write_string(kCollectionKey, text);
    // The collection text must be written before this, since loadCards reads it back to bring the
    // granted copy into memory.
    if (data.get_string(kFirstLaunchKey) == "1") {
        loadCards();
        data.write_string(kFirstLaunchKey, "2");
    }
    data.save();
}

void CardsController::setDeck(const std::vector<std::string>& names, int typeMask) {
    std::set<std::string, std::less<>> inDeck(names.begin(), names.end());
    // Cards outside the mask keep their flag, so the deck of one type can change without touching
    // the others.
    for (auto& [name, card] : cards_)
        if (card.type & typeMask) card.setInDeck(inDeck.count(name) != 0);
    saveCards();
}

void CardsController::loadDefaultDecks() {
    UserData& data = UserData::shared();
    if (data.get<int>(kDefaultDecksAppliedKey, 0) != 0) return;
    // Set before the file is read, so a file without decks also uses up the one attempt. The
    // saveCards at the end stores it.
    data.write(kDefaultDecksAppliedKey, 1);
    pugi::xml_document document = readDocument(kDefaultDecksFile);
    for (pugi::xml_node deck : document.document_element().children()) {
        if (deck.type() != pugi::node_element) continue;
        std::vector<std::string> types;
        split(types, deck.attribute("types").as_string(), ',');
        int mask = 0;
        // Types are joined as bits: "hero,ability" gives 2 | 4 = 6. Where two decks cover the same
        // type, the later one decides.
        for (const std::string& type : types) mask |= Card::strToType(type);
        std::set<std::string> names;
        split(names, deck.attribute("cards").as_string(), ',');
        for (auto& [name, card] : cards_)
            if (card.type & mask) card.setInDeck(names.count(name) != 0);
    }
    saveCards();
}

void CardsController::onCardUpdated(const Card& card) {
    if (card.type != Card::tower) return;
    Macros::set(card.name + "_lvl", toStr(std::min(card.getMaxCollectedLevel(), kMaxPreviewLevel)));
}

int CardsController::getMaxDeckSize() const {
    // No table, no limit: the deck editor's own slot count applies.
    if (slotsStars_.empty()) return INT_MAX;
    int stars = starsSource() ? starsSource()() : 0;
    int result = slotsStars_.begin()->first;
    // Slots are walked upwards and the first unmet requirement ends the walk, so the stars needed
    // should rise with the slots. With 4 slots at 0 stars, 5 at 10 and 6 at 25, 12 stars give 5.
    // The smallest entry is the least a player gets.
    for (auto [slots, required] : slotsStars_) {
        if (stars < required) break;
        result = slots;
    }
    return result;
}

int CardsController::getCardUpgradeTime(int level) const {
    int passed = UserData::shared().level_getCountPassed(kNormalMode);
    if (passed < Config::shared().get<int>(kInstantUpgradeKey)) return 0;
    if (upgradeTimes_.empty()) return 0;
    // Levels outside the table use its nearest end: with three times, level 5 reads index 2 and
    // level 0 reads index 0. The empty check above keeps index 0 valid.
    int index = std::max(std::min(level, int(upgradeTimes_.size())) - 1, 0);
    return upgradeTimes_[std::size_t(index)];
}

void CardsController::setCardToUpgrade(std::string_view name, int level, int seconds) {
    const Card* card = getCard(name);
    auto copies = card ? card->collected.find(level) : std::map<int, int>::const_iterator();
    // The card is tested first because the iterator means nothing without one. With fewer than two
    // copies the save below writes empty text, which also ends an upgrade saved earlier.
    upgrading_ = card && copies != card->collected.end() && copies->second > 1;
    upgradeEnd_ = now() + std::int64_t(seconds) * kNanoseconds;
    upgradeName_ = std::string(name);
    upgradeLevel_ = level;
    saveCardToUpgrade();
}

// An upgrade whose time has run out still counts as running until applyCardUpgrade ends it.
bool CardsController::isCardUpgrading() {
    loadCardToUpgrade();
    return upgrading_;
}

// Overdue upgrades give 0 and part seconds are cut. The stored end time is used even when no
// upgrade runs, so ask isCardUpgrading first.
int CardsController::getSecondsToCardUpgrade() const {
    std::int64_t left = (upgradeEnd_ - now()) / kNanoseconds;
    return int(std::clamp<std::int64_t>(left, 0, INT_MAX));
}

void CardsController::setCardToUpgradeTimeToNow() {
    upgradeEnd_ = now();
    saveCardToUpgrade();
}

// The end time is not checked here; the caller decides when the upgrade is due.
void CardsController::applyCardUpgrade() {
    upgrading_ = false;
    Card* card = getCard(upgradeName_);
    if (card) {
        auto copies = card->collected.find(upgradeLevel_);
        // Copies are counted again because they may have changed since the start. Three copies at
        // level 2 become one at level 2 and one at level 3.
        if (copies != card->collected.end() && copies->second > 1) {
            copies->second -= 2;
            // getCardToUpgrade reports the new level from here on.
            ++upgradeLevel_;
            card->collect(upgradeLevel_, 1);
        }
    }
    saveCardToUpgrade();
    if (!card) {
        saveCards();
        return;
    }
    onCardUpdated(*card);
    saveCards();
    if (const char* achievement = achievementOf(*card))
        UserData::shared().achievementSetValue(achievement, card->getMaxCollectedLevel());
}

// Exactly three fields mean a running upgrade: "tower_fire,2,5000" is level 2 ending at second
// 5000. Otherwise the name, level and end stay as they were, so the last card can still be asked
// for.
void CardsController::loadCardToUpgrade() {
    std::vector<std::string> fields;
    split(fields, UserData::shared().get_string(kUpgradeKey), ',');
    upgrading_ = fields.size() == 3;
    if (!upgrading_) return;
    upgradeName_ = fields[0];
    upgradeLevel_ = strTo<int>(fields[1]);
    upgradeEnd_ = strTo<std::int64_t>(fields[2]) * kNanoseconds;
}

void CardsController::saveCardToUpgrade() {
    std::string text;
    if (upgrading_)
        text =
            upgradeName_ + "," + toStr(upgradeLevel_) + "," + toStr<std::int64_t>(upgradeEnd_ / kNanoseconds);
    UserData& data = UserData::shared();
    data.write_string(kUpgradeKey, text);
    data.save();
}
