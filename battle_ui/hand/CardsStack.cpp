/*
 * Keeps a pile's play count, its visible cards and its cooldown in step. The front of cards_ is
 * the top card, and local z orders handed out downwards make the drawing agree with that. init and
 * onLoaded fill the pile, incCardsCount and decCardsCount change it, and checkEnabled works out
 * from the flags, the cooldown and the gold which cards can be played. Drags arrive through
 * observers that the piles share, so the handlers also run for cards of other piles.
 */
#include "battle_ui/hand/CardsStack.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/hand/CardWidgetTypes.h"
#include "battle_ui/hand/UICard.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Label.h"
#include "framework/core/xmlLoader.h"

namespace {

constexpr int kGoldKind = 0;
constexpr int kSlideBackTag = 0x5b1d;
constexpr int kProgressTag = 0x5b1e;

// The card's uses per pile at its highest collected level; 1 without such an entry.
int useCount(const Card& card) {
    const ParamCollection* level = card.getCardLevel(card.getMaxCollectedLevel());
    const std::string* value = level ? level->find("use_count") : nullptr;
    return value ? strTo<int>(*value) : 1;
}

// Gives the subtree's nodes, in drawing order, global z 0 until the first text, then the next z at
// every change between pictures and texts. The pile draws in its own order as before, and in a
// sort scope that holds piles only the same layer of every pile (card pictures, their texts, the
// plates...) draws in one run instead of one run per pile. Plain nodes draw nothing and keep the
// current z; hidden nodes count as shown, so that the layers hold whatever is shown later.
void layerPicturesAndTexts(engine::Node* node, int& z, int& lastKind) {
    // One z and one lastKind run through the whole recursion. Picture, text, text, picture get z
    // 0, 1, 1, 2: the first drawn node keeps 0 because lastKind is still 0, and z grows only when
    // the kind changes.
    const std::vector<engine::Node*>& children = node->getChildrenInDrawOrder();
    auto visitChild = [&](engine::Node* child) {
        if (child) layerPicturesAndTexts(child, z, lastKind);
    };
    std::size_t i = 0;
    // Children with a negative local z draw before their parent, so they are numbered before it.
    // The loop relies on the draw order putting them first; a null child ends it, and the second
    // loop skips that child and goes on.
    for (; i < children.size() && children[i] && children[i]->getLocalZOrder() < 0; ++i)
        visitChild(children[i]);
    int kind = 0;
    // Only a node of exactly the class engine::Node counts as plain. Another class that is not a
    // label counts as a picture, the pile itself included.
    if (typeid(*node) != typeid(engine::Node)) kind = dynamic_cast<engine::Label*>(node) ? 2 : 1;
    if (kind != 0) {
        if (lastKind != 0 && kind != lastKind) ++z;
        lastKind = kind;
    }
    node->setGlobalZOrder(float(z));
    for (; i < children.size(); ++i) visitChild(children[i]);
}

template <class Visit>
void eachInSubtree(engine::Node* node, const Visit& visit) {
    visit(node);
    for (const auto& child : node->getChildren())
        if (child) eachInSubtree(child.get(), visit);
}

// Raises a subtree's layers by the same amount, keeping their order among themselves.
void lift(engine::Node* node, float by) {
    eachInSubtree(node, [by](engine::Node* each) { each->setGlobalZOrder(each->getGlobalZOrder() + by); });
}

}  // namespace

CardsStack* CardsStack::create() {
    auto stack = make_intrusive<CardsStack>();
    return stack->init() ? engine::autoreleased(std::move(stack)) : nullptr;
}

CardsStack* CardsStack::create(Card* card) {
    auto stack = make_intrusive<CardsStack>();
    return card && stack->init(card) ? engine::autoreleased(std::move(stack)) : nullptr;
}

CardsStack::~CardsStack() {
    unsubscribe();
}

bool CardsStack::init() {
    if (!engine::Node::init() || !NodeExt::init()) return false;
    setCooldown(1);
    subscribe();
    return true;
}

bool CardsStack::init(Card* card) {
    if (!init()) return false;
    card_ = card;
    setName(card->name);
    if (card->type == Card::ability) {
        // decCardsCount leaves the count of an endless pile alone. With 3 shown the count stays 3,
        // which is not below 3, so a played card goes back to the bottom.
        endless_ = true;
        count_ = cardsShown_;
    } else {
        endless_ = false;
        count_ = useCount(*card);
    }
    setCooldown(float(card->getIntParameter("cooldown")));
    // The macros object lives until the function returns, so it covers the load. The card and the
    // count are set earlier because onLoaded builds the cards and labels from them.
    Macros::Temporal macros({{"card_type", card->getTypeName()},
                             {"card_name", card->name},
                             {"card_level", toStr(card->getMaxCollectedLevel())},
                             {"card_rarity", toStr(card->rarity)}});
    NodeExt::load(std::string(kFile));
    return true;
}

void CardsStack::subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    // The callbacks hold a bare this, so they must be gone before the pile is; the destructor
    // removes them under the same key. subscribed_ keeps a second call from adding them again.
    auto key = CardsController::DragObserver::Key(uniqueId());
    CardsController& cards = CardsController::shared();
    cards.observerDragBegan.add(key, [this](UICard* card, const engine::Vec2&) { onCardDragBegan(card); });
    cards.observerDragEnded.add(key, [this](UICard* card, const engine::Vec2&) { onCardDragEnded(card); });
}

void CardsStack::unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    auto key = CardsController::DragObserver::Key(uniqueId());
    CardsController::shared().observerDragBegan.remove(key);
    CardsController::shared().observerDragEnded.remove(key);
}

bool CardsStack::setProperty(int id, const std::string& value) {
    switch (id) {
        case kPropertyCardCount:
            count_ = strTo<int>(value);
            return true;
        case kPropertyCardsShow:
            cardsShown_ = strTo<int>(value);
            return true;
        case kPropertyEndlessStack:
            endless_ = strTo<bool>(value);
            return true;
        case kPropertyDragEnabled:
            dragEnabled_ = strTo<bool>(value);
            return true;
        case xmlLoader::kEnabled:
            setEnabled(strTo<bool>(value));
            return true;
        default:
            return NodeExt::setProperty(id, value);
    }
}

bool CardsStack::setProperty(const std::string& name, const std::string& value) {
    int id = xmlLoader::strToPropertyType(name);
    if (id != 0 && setProperty(id, value)) return true;
    return NodeExt::setProperty(name, value);
}

bool CardsStack::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "cards") return NodeExt::loadXmlEntity(tag, element);
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        IntrusivePtr<engine::Node> node = xmlLoader::load_node(child, "uicard");
        if (auto* card = dynamic_cast<UICard*>(node.get())) addUICard(card);
    }
    return true;
}

void CardsStack::onLoaded() {
    NodeExt::onLoaded();
    const ParamCollection& params = getParamCollection();
    auto find = [this, &params](std::string_view key) -> engine::Node* {
        std::string path = params.get(key);
        // An empty path leaves the part null. The code that uses these members tests for that, so
        // a description can do without them.
        return path.empty() ? nullptr : getChildByPath(path);
    };
    costNode_ = find("path_node_cost");
    countNode_ = find("path_node_count");
    costLabel_ = dynamic_cast<engine::Label*>(find("path_label_cost"));
    countLabel_ = dynamic_cast<engine::Label*>(find("path_label_count"));
    progress_ = find("path_progress");
    if (card_) {
        // Cards from the description count towards this number. With 5 plays and 3 shown the pile
        // is filled up to 3, with 2 plays up to 2. A negative count becomes 0 before the cast,
        // which would otherwise make it huge.
        auto wanted = std::size_t(std::max(0, std::min(count_, cardsShown_)));
        while (cards_.size() < wanted) {
            IntrusivePtr<UICard> card = makeCard();
            // Without a new card the size would not grow and the loop would not end.
            if (!card) break;
            addUICard(card.get());
        }
    }
    updateLabels();
}

void CardsStack::setCard(Card* card) {
    card_ = card;
    for (const IntrusivePtr<UICard>& own : cards_) {
        own->setCard(card);
        if (card) own->setCardLevel(card->getMaxCollectedLevel());
    }
    updateLabels();
}

IntrusivePtr<UICard> CardsStack::makeCard() {
    return card_ ? card_->createUICard(card_->getMaxCollectedLevel()) : nullptr;
}

void CardsStack::addUICard(UICard* card) {
    if (!card) return;
    cards_.emplace_back(card);
    // Each card goes one z lower than the one before: 0, -1, -2. The counter is not raised again,
    // so a card put back later with -3 lies below the rest.
    addChild(card, nextZOrder_--);
    layer();
}

void CardsStack::setLayered(bool layered) {
    layered_ = layered;
    if (layered_) {
        layer();
        return;
    }
    eachInSubtree(this, [](engine::Node* each) { each->setGlobalZOrder(0); });
}

void CardsStack::layer() {
    if (!layered_) return;
    // Numbering starts from 0 each time, so piles built alike get the same layers. It also takes
    // away the lift of a dragged card.
    int z = 0, lastKind = 0;
    layerPicturesAndTexts(this, z, lastKind);
}

int CardsStack::cost() const {
    return card_ ? card_->getIntParameter("cost") : 0;
}

void CardsStack::updateLabels() {
    int price = cost();
    if (costNode_) costNode_->setVisible(price >= 1 && count_ > 0);
    if (costLabel_) costLabel_->setString(toStr(price));
    if (countNode_) countNode_->setVisible(count_ > 1 && !endless_);
    if (countLabel_) countLabel_->setString(toStr(count_));
}

void CardsStack::checkEnabled() {
    bool playable = enabled_ && !inCooldown_;
    int gold = ScoreCounter::shared().getMoney(kGoldKind);
    for (const IntrusivePtr<UICard>& card : cards_) {
        int price = card->getCard() ? card->getCard()->getIntParameter("cost") : 0;
        card->setEnabled(playable && (price <= 0 || gold >= price), true);
    }
}

void CardsStack::setEnabled(bool enabled) {
    enabled_ = enabled;
    checkEnabled();
}

void CardsStack::checkDragEnabled() {
    for (const IntrusivePtr<UICard>& card : cards_) card->setDragEnabled(dragEnabled_);
}

void CardsStack::setCooldown(float seconds) {
    cooldown_ = seconds;
    buildProgressAction();
}

void CardsStack::buildProgressAction() {
    // This is only a pattern, of which decCardsCount runs a clone. A new cooldown therefore
    // applies from the next play, and one already running keeps its length.
    progressAction_ = engine::Sequence::create({
        engine::CallFunc::create([this] { startProgress(); }),
        engine::ProgressFromTo::create(std::max(cooldown_, 0.f), 100, 0),
        engine::CallFunc::create([this] { endProgress(); }),
    });
}

void CardsStack::startProgress() {
    if (cooldown_ <= 0) return;
    inCooldown_ = true;
    checkEnabled();
}

void CardsStack::endProgress() {
    inCooldown_ = false;
    checkEnabled();
}

void CardsStack::decCardsCount(bool startCooldown) {
    // A late robot answer or two racing drops may find the pile empty already.
    if (cards_.empty()) {
        updateLabels();
        return;
    }
    // With 3 shown, a play at 5 lowers the count to 4 and the top card goes to the bottom; a play
    // at 3 lowers it to 2 and the card leaves, so 2 stay visible.
    if (!endless_) count_ = std::max(0, count_ - 1);
    if (startCooldown && count_ > 0 && progress_) {
        engine::Action* run = progressAction_->clone();
        run->setTag(kProgressTag);
        // A run still going would call endProgress and end the new cooldown too soon.
        progress_->stopActionByTag(kProgressTag);
        progress_->runAction(run);
    }
    IntrusivePtr<UICard> top = cards_.front();
    cards_.erase(cards_.begin());
    if (count_ < cardsShown_) {
        top->setEnabled(false, false);
        top->runAction(engine::RemoveSelf::create());
    } else {
        // A slide still under way would go on moving the card after it is placed here. Its closing
        // layer() call is lost with it, and the one below takes its place.
        top->stopActionByTag(kSlideBackTag);
        top->setPosition(0, 0);
        top->setLocalZOrder(nextZOrder_--);
        cards_.push_back(top);
        layer();
    }
    updateLabels();
}

void CardsStack::incCardsCount() {
    ++count_;
    if (cards_.size() < std::size_t(std::min(count_, cardsShown_))) {
        if (IntrusivePtr<UICard> card = makeCard()) {
            card->setPosition(0, 0);
            addUICard(card.get());
        }
    }
    updateLabels();
    // A new card comes enabled from UICard::setCard, so the pile's cooldown and the gold still
    // have to be applied to it.
    checkEnabled();
}

bool CardsStack::owns(const UICard* card) const {
    return std::any_of(cards_.begin(), cards_.end(),
                       [card](const IntrusivePtr<UICard>& own) { return own.get() == card; });
}

// One card moves at a time: while any card is dragged, the other cards stay put.
void CardsStack::onCardDragBegan(UICard* card) {
    for (const IntrusivePtr<UICard>& other : cards_)
        if (other.get() != card) other->setDragEnabled(false);
    // Among the layers every pile of the hand shares, the dragged card goes over all of them.
    if (layered_ && owns(card)) lift(card, kDraggedLayers);
}

void CardsStack::onCardDragEnded(UICard* card) {
    // Keeps a drag that ends on any pile from switching dragging on in a pile that has it off.
    if (!dragEnabled_) return;
    for (const IntrusivePtr<UICard>& other : cards_)
        if (other.get() != card) other->setDragEnabled(true);
    if (!owns(card)) return;
    engine::Action* slide = engine::EaseBackOut::create(engine::MoveTo::create(kSlideBackSeconds, {0, 0}));
    // Over the other piles until it is back in its own.
    engine::Action* back =
        engine::Sequence::create({slide, engine::CallFunc::create([card] {
                                      // The parent is looked up when the slide ends, since the
                                      // card may have left the pile by then.
                                      if (auto* pile = dynamic_cast<CardsStack*>(card->getParent()))
                                          pile->layer();
                                  })});
    back->setTag(kSlideBackTag);
    card->stopActionByTag(kSlideBackTag);
    card->runAction(back);
}
