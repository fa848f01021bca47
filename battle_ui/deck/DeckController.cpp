/*
 * Keeps a deck editor's card widgets in two places, the collection rows (collection_, by card
 * type) and the deck (deck_), and moves them between the two as the player drags.
 * compileCollection rebuilds both from CardsController. Later changes go through addToDeck_ or
 * removeFromDeck_, mark the affected row dirty and are shown by arrangeCollection_ and
 * arrangeDeck_. These four are replaceable functions; the built-in add and remove also save the
 * deck. moving_ keeps a dragged card visible outside its row. The places must be read before
 * onLoaded, which does the first rebuild and layout.
 */
#include "battle_ui/deck/DeckController.h"

#include <algorithm>

#include "app/core/conversions.h"
#include "app/services/UserData.h"
#include "battle_ui/deck/DeckPopUps.h"
#include "battle_ui/hand/CardWidgetTypes.h"
#include "battle_ui/hand/UICard.h"
#include "battle_ui/scene/GameScene.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RateEase.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Random.h"
#include "framework/core/xmlLoader.h"
#include "host/AdMob.h"

namespace {

// A move that is immediate in effect but still runs as an action.
constexpr float kImmediate = 0.000001f;
constexpr float kAfterPopDelay = 0.1f;
constexpr float kEaseRate = 2;

// Gives 0 for a null widget or one without a card, which limitPopUp treats as a type without a
// limit.
int typeOf(const UICard* card) {
    return card && card->getCard() ? int(card->getCard()->type) : 0;
}

bool contains(const DeckController::CardSet& set, const UICard* card) {
    return std::any_of(set.begin(), set.end(),
                       [card](const IntrusivePtr<UICard>& own) { return own.get() == card; });
}

void eraseCard(DeckController::CardSet& set, const UICard* card) {
    std::erase_if(set, [card](const IntrusivePtr<UICard>& own) { return own.get() == card; });
}

// collected maps a level to the number of copies held, so a pair means two copies of the same
// level: one copy each of levels 1 and 2 is not a pair.
bool holdsAPair(const Card* card) {
    if (!card) return false;
    return std::any_of(card->collected.begin(), card->collected.end(),
                       [](const auto& level) { return level.second >= 2; });
}

}  // namespace

DeckController* DeckController::create() {
    auto controller = make_intrusive<DeckController>();
    return controller->init() ? engine::autoreleased(std::move(controller)) : nullptr;
}

// The observers' callbacks capture this, so they must be gone before the object is. After a normal
// onExit subscribed_ is already false and nothing is left to do.
DeckController::~DeckController() {
    if (!subscribed_) return;
    auto key = CardsController::DragObserver::Key(uniqueId());
    CardsController::shared().observerDragBegan.remove(key);
    CardsController::shared().observerDragEnded.remove(key);
}

bool DeckController::init() {
    if (!engine::Node::init() || !NodeExt::init()) return false;
    // An empty function installs the built-in behaviour, so the four members can be called without
    // a check from here on.
    setArrangeCollectionFunction({});
    setArrangeDeckFunction({});
    setAddToDeckFunction({});
    setRemoveFromDeckFunction({});
    return true;
}

// The rest of the class calls the stored function and not the method, so a replacement takes
// effect everywhere, including the first layout if it is set before onLoaded.
void DeckController::setArrangeCollectionFunction(ArrangeFunction function) {
    arrangeCollection_ =
        function ? std::move(function) : [this](bool immediate) { arrangeCollection(immediate); };
}

void DeckController::setArrangeDeckFunction(ArrangeFunction function) {
    arrangeDeck_ = function ? std::move(function) : [this](bool immediate) { arrangeDeck(immediate); };
}

void DeckController::setAddToDeckFunction(CardFunction function) {
    addToDeck_ = function ? std::move(function) : [this](UICard* card) { addCardToDeck(card); };
}

void DeckController::setRemoveFromDeckFunction(CardFunction function) {
    removeFromDeck_ = function ? std::move(function) : [this](UICard* card) { removeCardFromDeck(card); };
}

// --- Description

bool DeckController::setProperty(int id, const std::string& value) {
    switch (id) {
        case kPropertyCardXDist:
            cardXDist_ = strTo<float>(value);
            return true;
        case kPropertyDeckCount:
            setDeckSlots(strTo<int>(value));
            return true;
        case kPropertyMaxDeckSlots:
            setMaxDeckSlots(strTo<int>(value));
            return true;
        case kPropertyShakeTime:
            shakeTime_ = strTo<float>(value);
            return true;
        case kPropertyUpgradeMaxLevel:
            // Read as a float and cut to a whole number, so "3.0" is accepted and 3.7 becomes 3.
            upgradeMaxLevel_ = int(strTo<float>(value));
            return true;
        case kPropertyMode:
            upgradeMode_ = value == "upgrade";
            return true;
        case kPropertyScrollable:
            scrollable_ = strTo<bool>(value);
            return true;
        default:
            return NodeExt::setProperty(id, value);
    }
}

bool DeckController::setProperty(const std::string& name, const std::string& value) {
    int id = xmlLoader::strToPropertyType(name);
    // An id of 0, or one that neither this class nor its base takes, falls through to the lookup
    // by name.
    if (id != 0 && setProperty(id, value)) return true;
    return NodeExt::setProperty(name, value);
}

// Reads the rectangles of the deck and of the collection rows. The keys stored here matter beyond
// layout: fillCollectionWithDeck joins them into the mask of card types this editor handles.
bool DeckController::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "places") return NodeExt::loadXmlEntity(tag, element);
    for (pugi::xml_node place : element.children()) {
        if (place.type() != pugi::node_element) continue;
        std::string type = place.attribute("type").as_string();
        engine::Rect rect = strToRect(place.attribute("rect").as_string());
        int key = 0;
        if (type == "deck") {
            deckRect_ = rect;
            continue;
        }
        if (type == "all") {
            // One row for everything replaces the rows by type read so far, and getPlace then
            // looks under kAllTypes whatever the card's type.
            perTypePlaces_ = false;
            places_.clear();
            key = kAllTypes;
        } else {
            key = Card::strToType(type);
        }
        CardsList& list = places_[key];
        list.rect = rect;
        // A new row starts unscrolled, with its cursor at the origin of its rectangle, and dirty
        // so that the first arrangement lays it out.
        list.dirty = true;
        list.cursorX = rect.origin.x;
        list.cursorY = rect.origin.y;
    }
    return true;
}

void DeckController::onLoaded() {
    NodeExt::onLoaded();
    compileCollection();
}

void DeckController::onEnter() {
    engine::Node::onEnter();
    AdMob::hideBanner();
    // Back from under a layer above (a pop-up, a card screen): a drag it cut short is undone.
    if (entered_) afterPop();
    entered_ = true;
    if (subscribed_) return;
    subscribed_ = true;
    auto key = CardsController::DragObserver::Key(uniqueId());
    CardsController& cards = CardsController::shared();
    cards.observerDragBegan.add(key,
                                [this](UICard* card, const engine::Vec2& at) { onCardDragBegan(card, at); });
    cards.observerDragEnded.add(key,
                                [this](UICard* card, const engine::Vec2& at) { onCardDragEnded(card, at); });
}

void DeckController::onExit() {
    // Away from the screen the controller must not react to drags, since the observers are shared
    // with other users of CardsController. onEnter subscribes again.
    if (subscribed_) {
        subscribed_ = false;
        auto key = CardsController::DragObserver::Key(uniqueId());
        CardsController::shared().observerDragBegan.remove(key);
        CardsController::shared().observerDragEnded.remove(key);
    }
    engine::Node::onExit();
}

// Scheduled by scrollCollection just for the time the cards slide, so that they appear and vanish
// at the row's edge while moving.
void DeckController::update(float) {
    hideCollectionOutsideRects();
}

// --- Geometry

void DeckController::setDeckSlots(int slots) {
    deckSlots_ = std::max(0, slots);
}

float DeckController::getDeckDeltaX() const {
    // The slots divide the width with a gap at both ends. A deck 600 wide with 5 slots gives 100,
    // so the cards stand at 100, 200 and so on to 500 from its left edge. The added 1 also keeps
    // the division valid for no slots.
    return deckRect_.size.width / float(std::max(0, deckSlots_) + 1);
}

engine::Vec2 DeckController::getDeckFirstPos() const {
    // Upgrade mode starts at the middle of the deck instead of at the first slot.
    float x = deckRect_.origin.x + (upgradeMode_ ? deckRect_.size.width * 0.5f : getDeckDeltaX());
    return {x, deckRect_.origin.y + deckRect_.size.height * 0.5f};
}

engine::Vec2 DeckController::getDeckLastPos() const {
    return {deckRect_.maxX() - getDeckDeltaX(), deckRect_.origin.y + deckRect_.size.height * 0.5f};
}

CardsList* DeckController::getPlace(int type) {
    // With a single common row the type is ignored. The result is null when the description has no
    // row for the type, and callers must check for it.
    auto found = places_.find(perTypePlaces_ ? type : kAllTypes);
    return found == places_.end() ? nullptr : &found->second;
}

const DeckController::CardSet& DeckController::getCollection(int type) const {
    // A shared empty set lets a missing type return a reference without adding an entry to
    // collection_.
    static const CardSet none;
    auto found = collection_.find(type);
    return found == collection_.end() ? none : found->second;
}

// Returns a copy holding its own pointers, so callers may sort it or change collection_ while they
// go through it.
DeckController::CardSet DeckController::allCollection() const {
    CardSet all;
    for (const auto& [type, cards] : collection_) all.insert(all.end(), cards.begin(), cards.end());
    return all;
}

bool DeckController::isMoving(UICard* card) const {
    auto found = moving_.find(card);
    return found != moving_.end() && found->second;
}

// --- Filling

void DeckController::compileCollection() {
    // The old widgets go first, since the fill functions only append. Both layouts then run at
    // once, without animation.
    clearCollection();
    if (upgradeMode_)
        fillCollectionWithUpgrades();
    else
        fillCollectionWithDeck();
    for (auto& [type, list] : places_) list.dirty = true;
    arrangeCollection_(true);
    arrangeDeck_(true);
}

void DeckController::clearCollection() {
    // The widgets leave the scene while the sets still hold them; the flags in moving_ are keyed
    // by these widgets and are dropped with them.
    for (const auto& [type, cards] : collection_)
        for (const IntrusivePtr<UICard>& card : cards) card->removeFromParent();
    for (const IntrusivePtr<UICard>& card : deck_) card->removeFromParent();
    collection_.clear();
    deck_.clear();
    moving_.clear();
}

void DeckController::fillCollectionWithDeck() {
    typeMask_ = 0;
    // Works because the card types are bits: the mask covers exactly the rows that were described,
    // and saveDeck later writes the deck under the same mask.
    for (const auto& [type, list] : places_) typeMask_ |= type;
    CardsController& catalogue = CardsController::shared();
    CardsController::Cards collected = catalogue.getCollection(typeMask_);
    int taken = 0;
    for (const auto& [name, card] : catalogue.getDeck(typeMask_)) {
        // Deck cards beyond the slot limit are not erased from collected, so they show up in their
        // rows instead.
        if (taken >= maxDeckSlots_) break;
        // Taken out of the local list so that a card in the deck does not also appear in its row.
        collected.erase(name);
        IntrusivePtr<UICard> widget = card->createUICard(card->getMaxCollectedLevel());
        if (!widget) continue;
        ++taken;
        deck_.push_back(widget);
        addChild(widget.get());
    }
    for (const auto& [name, card] : collected) {
        IntrusivePtr<UICard> widget = card->createUICard(card->getMaxCollectedLevel());
        if (!widget) continue;
        collection_[int(card->type)].push_back(widget);
        addChild(widget.get());
    }
}

void DeckController::fillCollectionWithUpgrades() {
    CardsController& catalogue = CardsController::shared();
    for (const auto& [name, card] : catalogue.getCollection(CardsController::kAllTypes)) {
        // Each level of a card gets its own widget with its own counter, so a card held at levels
        // 1 and 2 appears twice.
        for (auto [level, count] : card->collected) {
            if (count <= 0) continue;
            IntrusivePtr<UICard> widget = card->createUICardWithCounter(level);
            if (!widget) continue;
            widget->setCounter(count);
            widget->setEnabled(false, false);
            // Merging needs at least two copies and a level below the maximum. With a maximum of
            // 5, two copies at level 4 are enabled, while one copy at level 4 or three at level 5
            // are not.
            if (level < upgradeMaxLevel_ && count > 1) widget->setEnabled(true, true);
            collection_[int(card->type)].push_back(widget);
            addChild(widget.get());
        }
    }
    if (!catalogue.isCardUpgrading()) return;
    auto [level, name] = catalogue.getCardToUpgrade();
    // The matches are gathered before any is moved, because addToDeck_ takes cards out of
    // collection_. Name and level must both match, as every level has its own widget.
    CardSet upgrading;
    for (const IntrusivePtr<UICard>& card : allCollection())
        if (card->getName() == name && card->getCardLevel() == level &&
            int(upgrading.size()) < getMaxDeckSlots())
            upgrading.push_back(card);
    for (const IntrusivePtr<UICard>& card : upgrading) addToDeck_(card.get());
}

// --- Layout

void DeckController::moveCard(UICard* card, engine::Vec2 position, float rotation, float duration,
                              bool hideAfter) {
    IntrusivePtr<UICard> hold(card);
    // Ends a move still under way, so that two moves do not pull the card to different places.
    card->stopActionByTag(kMoveActionTag);
    engine::Action* move =
        engine::EaseInOut::create(engine::Spawn::create({engine::MoveTo::create(duration, position),
                                                         engine::RotateTo::create(duration, rotation)}),
                                  kEaseRate);
    engine::Action* done = engine::CallFunc::create([this, card, hideAfter] {
        // Cleared only on arrival, so a card dropped outside its row stays visible during the
        // whole slide back.
        moving_[card] = false;
        if (hideAfter) hideCollectionOutsideRects();
    });
    engine::Action* action = engine::Sequence::create({move, done});
    action->setTag(kMoveActionTag);
    card->runAction(action);
}

void DeckController::arrangeCollection(bool immediate) {
    float duration = immediate ? kImmediate : shakeTime_;
    extraWidth_ = 0;
    for (auto& [type, list] : places_) {
        // Rows nobody marked keep their cards untouched; whoever changes a row must call
        // markPlaceDirty or set dirty before arranging.
        if (!list.dirty) continue;
        list.dirty = false;
        CardSet cards = perTypePlaces_ ? getCollection(type) : allCollection();
        std::size_t n = cards.size();
        // At least one gap, so that a row of one card or none does not divide by zero.
        int gaps = std::max(1, int(n) - 1);
        // Cards move closer together when the row is too narrow, unless it scrolls. In a width of
        // 500 with cardXDist_ 120, six cards get min(500 / 5, 120) = 100 and three get min(250,
        // 120) = 120.
        float step = scrollable_ ? cardXDist_ : std::min(list.rect.size.width / float(gaps), cardXDist_);
        // Outside upgrade mode the order comes from where the cards are now, so a dropped card
        // joins the row at the place it was released.
        std::stable_sort(cards.begin(), cards.end(),
                         [this](const IntrusivePtr<UICard>& a, const IntrusivePtr<UICard>& b) {
                             return upgradeMode_ ? compareUICardGrouped(a.get(), b.get())
                                                 : compareUICardX(a.get(), b.get());
                         });
        float x = list.cursorX;
        float y = list.cursorY;
        float h = list.rect.size.height;
        for (const IntrusivePtr<UICard>& card : cards) {
            float r = engine::Random::unit();
            engine::Vec2 target(x, y);
            if (card->getPosition().distance(target) > h) {
                float rotation = r * h - h / 2;
                if (immediate) {
                    card->stopActionByTag(kMoveActionTag);
                    card->setPosition(target);
                    card->setRotation(rotation);
                    moving_[card.get()] = false;
                    hideCollectionOutsideRects();
                } else {
                    moveCard(card.get(), target, rotation, duration, true);
                }
            }
            x += step;
            if (upgradeMode_) {
                x += kUpgradeGap;
                // The gaps are summed because scrollCollection needs the full length of the row to
                // find its end.
                extraWidth_ += kUpgradeGap;
            }
        }
    }
}

void DeckController::arrangeDeck(bool immediate) {
    float duration = immediate ? kImmediate : shakeTime_;
    // Sorting by current position lets the player reorder the deck by dragging a card past its
    // neighbours.
    std::stable_sort(deck_.begin(), deck_.end(),
                     [](const IntrusivePtr<UICard>& a, const IntrusivePtr<UICard>& b) {
                         return compareUICardX(a.get(), b.get());
                     });
    engine::Vec2 cursor = getDeckFirstPos();
    for (const IntrusivePtr<UICard>& card : deck_) {
        // Position and rotation functions, when set, place a card by its name; the cursor is the
        // evenly spaced default.
        engine::Vec2 position = positionInDeck_ ? positionInDeck_(card->getName()) : cursor;
        float rotation = rotationInDeck_ ? rotationInDeck_(card->getName()) : 0;
        if (immediate) {
            card->stopActionByTag(kMoveActionTag);
            card->setPosition(position);
            card->setRotation(rotation);
            moving_[card.get()] = false;
        } else {
            moveCard(card.get(), position, rotation, duration, false);
        }
        cursor.x += getDeckDeltaX() + (upgradeMode_ ? kUpgradeGap : 0);
    }
}

void DeckController::hideCollectionOutsideRects() {
    for (const auto& [type, list] : places_) {
        CardSet cards = type == kAllTypes ? allCollection() : getCollection(type);
        // The rectangle grows by the margin on each side, hence twice in width and height, so that
        // cards at the edge do not vanish too early.
        engine::Rect grown(list.rect.origin.x - kVisibleMargin, list.rect.origin.y - kVisibleMargin,
                           list.rect.size.width + 2 * kVisibleMargin,
                           list.rect.size.height + 2 * kVisibleMargin);
        for (const IntrusivePtr<UICard>& card : cards)
            card->setVisible(grown.containsPoint(card->getPosition()) || isMoving(card.get()));
    }
}

// amount is a fraction of the row's width: -0.5 moves a row 300 wide by 150 to the left. For the
// deck or an unknown row, atStart and atEnd are left as they were.
void DeckController::scrollCollection(std::string_view type, float amount, bool& atStart, bool& atEnd) {
    if (type == "deck") return;
    int key = type == "all" ? kAllTypes : int(Card::strToType(type));
    auto found = places_.find(key);
    if (found == places_.end()) return;
    CardsList& list = found->second;
    std::size_t n = key == kAllTypes ? allCollection().size() : getCollection(key).size();
    // The cursor's lowest value, where the last card reaches the right edge. With origin 0, width
    // 300 and ten cards 60 apart it is 300 - 600 = -300.
    float low = list.rect.origin.x + list.rect.size.width - (extraWidth_ + float(n) * cardXDist_);
    float high = list.rect.origin.x;
    // The upper bound is applied last on purpose: when the cards fit, low lies above high, and the
    // row then stays at its start.
    list.cursorX = std::min(std::max(list.cursorX + list.rect.size.width * amount, low), high);
    atStart = list.cursorX == high;
    atEnd = list.cursorX == low;
    list.dirty = true;
    arrangeCollection_(false);
    scheduleUpdate();
    // A new scroll cancels the pending stop, otherwise the earlier timer would end the visibility
    // updates in the middle of this slide.
    stopActionByTag(kScrollActionTag);
    engine::Action* stop = engine::Sequence::create(
        {engine::DelayTime::create(shakeTime_), engine::CallFunc::create([this] { unscheduleUpdate(); })});
    stop->setTag(kScrollActionTag);
    runAction(stop);
}

// Rebuilds everything from CardsController after a short delay, which picks up changes made
// meanwhile and puts a half-dragged card back.
void DeckController::afterPop() {
    runAction(engine::Sequence::create({engine::DelayTime::create(kAfterPopDelay),
                                        engine::CallFunc::create([this] { compileCollection(); })}));
}

// --- Deck changes

void DeckController::addCardToDeck(UICard* card) {
    if (!card) return;
    auto found = collection_.find(typeOf(card));
    // The row lets go of its pointer before the deck takes one, so the callers in this class hold
    // the card during the call. The check below keeps a card already in the deck from entering
    // twice.
    if (found != collection_.end()) eraseCard(found->second, card);
    if (!contains(deck_, card)) deck_.emplace_back(card);
    saveDeck();
}

void DeckController::removeCardFromDeck(UICard* card) {
    if (!card) return;
    eraseCard(deck_, card);
    // Creates the row's set if this type had none, for example when all its cards were in the
    // deck.
    CardSet& row = collection_[typeOf(card)];
    if (!contains(row, card)) row.emplace_back(card);
    saveDeck();
}

void DeckController::addCardToDeckByName(std::string_view name) {
    // The card is only remembered inside the loops, since addToDeck_ changes the sets being
    // walked. With several matches the last one is taken, and an unknown name does nothing.
    IntrusivePtr<UICard> found;
    for (const auto& [type, cards] : collection_)
        for (const IntrusivePtr<UICard>& card : cards)
            if (card->getName() == name) found = card;
    if (found) addToDeck_(found.get());
}

void DeckController::removeAllCardFromDeck() {
    bool removed = false;
    while (!deck_.empty()) {
        // Holds the card, which is still needed for markPlaceDirty after the deck has dropped it.
        IntrusivePtr<UICard> card = deck_.front();
        removeFromDeck_(card.get());
        // A remove function that keeps the card would loop for ever.
        if (!deck_.empty() && deck_.front() == card) eraseCard(deck_, card.get());
        runEvent("card_removed_fromdeck");
        markPlaceDirty(card.get());
        removed = true;
    }
    if (!removed) return;
    arrangeCollection_(false);
    arrangeDeck_(false);
}

// Stores the names in the order of deck_, for the card types in typeMask_ only.
void DeckController::saveDeck() {
    std::vector<std::string> names;
    for (const IntrusivePtr<UICard>& card : deck_) names.push_back(card->getName());
    CardsController::shared().setDeck(names, typeMask_);
}

// --- Drag and drop

bool DeckController::owns(const UICard* card) const {
    return card && card->getParent() == this;
}

bool DeckController::inDeck(const UICard* card) const {
    return contains(deck_, card);
}

void DeckController::markPlaceDirty(const UICard* card) {
    if (CardsList* place = getPlace(typeOf(card))) place->dirty = true;
}

// Names the pop-up to show when the card's type is full, or returns an empty text when the card
// may enter. A card already in the deck is not refused, so it can be reordered at the limit. With
// a limit of 4, a fifth tower is refused.
std::string DeckController::limitPopUp(const UICard* card) const {
    if (inDeck(card)) return "";
    int towers = 0, abilities = 0, heroes = 0;
    for (const IntrusivePtr<UICard>& own : deck_) {
        int type = typeOf(own.get());
        towers += type == Card::tower;
        abilities += type == Card::ability;
        heroes += type == Card::hero;
    }
    switch (typeOf(card)) {
        case Card::tower:
            return towers >= towerLimit_ ? "ini/pop/max_tower.xml" : "";
        case Card::ability:
            return abilities >= abilityLimit_ ? "ini/pop/max_ability.xml" : "";
        case Card::hero:
            return heroes >= heroLimit_ ? "ini/pop/max_hero.xml" : "";
        default:
            return "";
    }
}

void DeckController::onCardDragBegan(UICard* card, const engine::Vec2&) {
    if (!owns(card)) return;
    std::string popUp = limitPopUp(card);
    // The drag is not marked as moving here; onCardDragEnded asks the same question again, so the
    // card cannot enter the deck.
    if (!popUp.empty()) {
        pushDeckPopUp(this, popUp);
        return;
    }
    card->stopActionByTag(kMoveActionTag);
    // Keeps the card visible once it is dragged out of its row, where hideCollectionOutsideRects
    // would otherwise hide it.
    moving_[card] = true;
}

void DeckController::onCardDragEnded(UICard* card, const engine::Vec2& position) {
    if (!owns(card)) return;
    // The card changes sets below and each set may drop its pointer, so one is held until the
    // layouts have run.
    IntrusivePtr<UICard> hold(card);
    engine::Vec2 at = convertToNodeSpace(position);
    // A card refused for its type's limit goes back to its row.
    bool refused = !limitPopUp(card).empty();
    if (deckRect_.containsPoint(at) && !refused) {
        if (int(deck_.size()) >= maxDeckSlots_ && !inDeck(card)) {
            // A full deck takes a new card only in exchange for an enabled one lying under it;
            // dropped elsewhere in the deck, the card returns to its row. The loop runs over a
            // copy because the exchange changes deck_.
            CardSet deck = deck_;
            for (const IntrusivePtr<UICard>& own : deck) {
                if (!own->isEnabled() || !own->getBoundingBox().containsPoint(card->getPosition())) continue;
                removeFromDeck_(own.get());
                addToDeck_(card);
                runEvent("card_added_intodeck");
                checkTutorial(card);
                markPlaceDirty(own.get());
                break;
            }
        } else {
            addToDeck_(card);
            runEvent("card_added_intodeck");
            checkTutorial(card);
        }
    } else if (!deckRect_.containsPoint(at)) {
        // Asks the saved deck, so a collection card dropped outside changes nothing, while a deck
        // card leaves the deck.
        CardsController::Cards deck = CardsController::shared().getDeck(typeMask_);
        if (deck.count(card->getName())) {
            removeFromDeck_(card);
            runEvent("card_removed_fromdeck");
        }
    }
    // Reached by every owned card, accepted or not, so a refused or misplaced one slides back to
    // its place.
    markPlaceDirty(card);
    arrangeCollection_(false);
    arrangeDeck_(false);
}

void DeckController::checkTutorial(const UICard* card) {
    if (!scene_) return;
    std::string step = UserData::shared().tutorialStep();
    int type = typeOf(card);
    std::size_t size = deck_.size();
    // Runs after the card was added, so the size includes it: the first step ends with a tower as
    // the deck's only card, the second with a hero as its second card.
    if ((step == "2c+d" && size == 1 && type == Card::tower) ||
        (step == "3a" && size == 2 && type == Card::hero))
        scene_->destroyTutorial();
}

// --- Orderings

bool DeckController::compareUICardX(const UICard* a, const UICard* b) {
    return a->getPositionX() < b->getPositionX();
}

// Cards holding a pair come first, whatever the counts; then the larger collected count wins. Name
// and level follow, which keeps the levels of one card side by side in rising order, and the
// position settles what is still equal.
bool DeckController::compareUICardGrouped(const UICard* a, const UICard* b) {
    bool pairA = holdsAPair(a->getCard());
    bool pairB = holdsAPair(b->getCard());
    if (pairA != pairB) return pairA;
    int countA = a->getCard() ? a->getCard()->getCollectedCount() : 0;
    int countB = b->getCard() ? b->getCard()->getCollectedCount() : 0;
    if (countA != countB) return countA > countB;
    if (a->getName() != b->getName()) return a->getName() < b->getName();
    if (a->getCardLevel() != b->getCardLevel()) return a->getCardLevel() < b->getCardLevel();
    return compareUICardX(a, b);
}
