// The interface's card hand: a pile per deck card, and the way a played card reaches the board.
#include <map>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/AudioEngine.h"
#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/Hero.h"
#include "battle/units/UnitRobot.h"
#include "battle/waves/WaveInfo.h"
#include "battle_ui/hand/CardsStack.h"
#include "battle_ui/hand/UICard.h"
#include "battle_ui/interface/GameInterface.h"
#include "battle_ui/interface/HeroButton.h"
#include "battle_ui/layer/GameLayer.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/ScrollMenu.h"

namespace {

constexpr const char* kFailSound = "##sound_failcreateunit##";
// An ability's units stay until their own skills end them.
constexpr float kAbilityLifetime = 999.f;

// Only a tower can be held back this way; a card of another type gives false before its parameter
// is read.
bool heldBackForFirstWave(const Card& card) {
    return card.type == Card::tower && strTo<bool>(card.getParameter("disabled_on_first_wave"));
}

}  // namespace

// The piles of the hand, in a sort scope of their own: each pile's layers of pictures and texts
// (global z) then draw in one run for all the piles, and nothing outside the hand moves.
engine::Node* GameInterface::hand() {
    // The node is made on first use, so the first pile created brings the hand into being and
    // later piles join the same one.
    if (!hand_) {
        hand_ = engine::Node::create();
        hand_->setName("hand");
        hand_->setSortScope(true);
        addChild(hand_.get());
    }
    return hand_.get();
}

// Returns null for a name without a pile, so callers must test the result. Deck piles are stored
// under their card's name and robot piles under their skill's name, in the same map.
CardsStack* GameInterface::getPile(const std::string& name) const {
    auto found = piles_.find(name);
    return found == piles_.end() ? nullptr : found->second.get();
}

// The order matters: deck piles come first, then those of a robot already on the board, then the
// gold check over them all. Abilities and held-back towers are switched off last, so the gold
// check cannot undo it.
void GameInterface::createDeckMenu() {
    if (onlyScroll_ || !layer_) return;
    CardsController& cards = CardsController::shared();
    // Counts positions separately for each card type, starting from 0: a tower, a hero and another
    // tower get the indices 0, 0 and 1.
    std::map<int, int> seen;
    for (const auto& [name, card] : cards.getDeck(Card::tower | Card::hero | Card::ability))
        createCard(name, seen[card->type]++);
    if (heroesMenu_) heroesMenu_->align(heroesMenu_->getAlignedColumns());

    // From here on onRobotCreated may add skill piles; a robot that is already present is handled
    // by the next line.
    deckMenuCreated_ = true;
    if (UnitRobot* robot = layer_->getGameBoard()->getRobot()) createRobotPiles(robot);
    onScoreGearChange(ScoreCounter::shared().getMoney(ScoreCounter::kGold));
    for (auto& [name, pile] : piles_) {
        Card* card = pile->getCard();
        if (card && (card->type == Card::ability || heldBackForFirstWave(*card))) pile->setEnabled(false);
    }
}

// The piles of the skills the robot's parts bring; the robot may enter the board after the hand
// was built, and then its piles join the hand as it arrives.
void GameInterface::createRobotPiles(UnitRobot* robot) {
    // Both createDeckMenu and onRobotCreated lead here, and the flag lets the work happen once. A
    // null robot leaves the flag unset, so a later arrival still gets its piles.
    if (!robot || robotPilesCreated_) return;
    robotPilesCreated_ = true;
    CardsController& cards = CardsController::shared();
    for (const auto& [name, part] : cards.getDeck(Card::hangar)) {
        std::string skill = part->getParameter("skill");
        // Unlike deck piles, these already exist in the interface's own node tree, under "menu/"
        // plus the skill's name. A part without a skill, or whose skill has no such node, is
        // passed over.
        auto* pile = skill.empty() ? nullptr : dynamic_cast<CardsStack*>(getChildByPath("menu/" + skill));
        if (!pile) continue;
        Card* skillCard = cards.getCard(skill);
        // A skill without a card still gets a visible pile with cooldown 0; loops that need a card
        // skip such a pile.
        if (skillCard) pile->setCard(skillCard);
        pile->setCooldown(skillCard ? skillCard->getFloatParameter("cooldown") : 0);
        pile->setVisible(true);
        // Skills wait for the first wave, unless it has come already.
        pile->setEnabled(firstWaveStarted_);
        pile->checkDragEnabled();
        // Registering under the skill's name lets onStartWave and the robot skill callbacks find
        // the pile through getPile.
        piles_[skill] = pile;
    }
    robot->buildDetails();
    robot->applyDetailParameters();
}

void GameInterface::onRobotCreated(UnitRobot* robot) {
    if (deckMenuCreated_) createRobotPiles(robot);
}

void GameInterface::createCard(const std::string& name, int index) {
    // A repeated name raises the count of its pile; the index is then ignored, as the pile already
    // has its place.
    if (CardsStack* pile = getPile(name)) {
        pile->incCardsCount();
        return;
    }
    Card* card = CardsController::shared().getCard(name);
    CardsStack* pile = CardsStack::create(card);
    if (!pile) return;
    pile->setName(name);
    pile->setPosition(
        strToPoint(getParamCollection().get("cardpos_" + card->getTypeName() + "_" + std::to_string(index))));
    piles_[name] = pile;
    hand()->addChild(pile);
    pile->setLayered(true);
    // The rest is for heroes alone, and a name that already has an item in the menu gets no second
    // button.
    if (card->type != Card::hero || !heroesMenu_ || heroesMenu_->getItemByName(name)) return;
    // The macro is there just while the button's layout loads, so the layout can refer to this
    // hero. It is erased before the result is checked, so an early return cannot leave it behind
    // for the next load.
    Macros::set("hero_name", name);
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(kHeroButtonFile);
    Macros::erase("hero_name");
    auto* button = dynamic_cast<HeroButton*>(node.get());
    if (!button) return;
    button->setName(name);
    // The button is captured as a plain pointer because it owns this callback; a counted reference
    // would keep the button alive through itself.
    button->setCallback([this, button](engine::Ref*) { onHeroButton(button); });
    heroesMenu_->addItem(button);
}

void GameInterface::decCard(const std::string& name) {
    if (CardsStack* pile = getPile(name)) pile->decCardsCount(true);
}

void GameInterface::returnCard(const std::string& name) {
    if (CardsStack* pile = getPile(name)) pile->incCardsCount();
}

// Opens a placement that must be closed by cancelCreateUnit or finishCreateUnit, as both clear the
// highlight set here. Cards of type other are robot skills, which the board also has to prepare.
void GameInterface::startCreateUnit(Card* card) {
    if (!card || !layer_) return;
    layer_->hightlightCardArea(*card);
    if (card->type == Card::other) layer_->getGameBoard()->prepareRobotSkill(card->name);
}

void GameInterface::cancelCreateUnit(Card* card) {
    // Cleared before the checks, so no pending card remains even when there is no card or layer to
    // clean up.
    pendingCard_ = nullptr;
    if (!card || !layer_) return;
    layer_->hightlightClear(*card);
    if (card->type == Card::other) layer_->getGameBoard()->resetRobotSkill(card->name);
}

bool GameInterface::finishCreateUnit(Card* card, engine::Vec2 position, bool useCard) {
    if (!card || !layer_) return false;
    // The highlight goes first, so it is cleared even when the placement below fails.
    layer_->hightlightClear(*card);
    GameBoard* board = layer_->getGameBoard();
    Unit* created = nullptr;
    switch (card->type) {
        case Card::tower:
            created = layer_->createTower(*card, position);
            break;
        case Card::hero: {
            // A blocked spot plays the fail sound and returns before anything is created, so the
            // card is not used up.
            if (!board->isPassable(position)) {
                AudioEngine::shared().playEffect(kFailSound);
                return false;
            }
            Hero* hero = board->createHero(card->name, position, -1, {});
            if (hero) {
                if (HeroButton* button = getHeroButton(card->name)) {
                    // The button must have its hero before the spawn event runs; a hero without a
                    // button is still created.
                    button->setHero(hero);
                    button->onSpawn();
                }
            }
            created = hero;
            break;
        }
        case Card::ability:
            created = board->createActiveSkillUnit(card->name, position, kAbilityLifetime, 1);
            break;
        case Card::other:
            // The robot's answer uses the card up.
            return board->activateRobotSkill(position);
        default:
            break;
    }
    // A card is spent just when a unit was really made: a tower that could not be built leaves the
    // pile's count alone.
    if (created && useCard) decCard(card->name);
    return created != nullptr;
}

// Tapping A makes it pending, tapping B then cancels A and makes B pending, and tapping B again
// cancels B. A card with createByTap skips the pending state and acts at once at {0, 0}, without
// decCard being called here.
void GameInterface::onCardTap(UICard* uiCard) {
    Card* card = uiCard ? uiCard->getCard() : nullptr;
    if (!card || !enabled_) return;
    if (card == pendingCard_) {
        cancelCreateUnit(card);
        return;
    }
    if (card->createByTap) {
        finishCreateUnit(card, {0, 0}, false);
        return;
    }
    if (pendingCard_) cancelCreateUnit(pendingCard_);
    startCreateUnit(card);
    pendingCard_ = card;
    uiCard->runEvent("showCancelIcon");
}

void GameInterface::onCardDragBegan(UICard* uiCard) {
    // A drag replaces a tapped card that is still waiting. The dragged card itself is not stored
    // in pendingCard_, since the end of the drag finishes it.
    if (pendingCard_) cancelCreateUnit(pendingCard_);
    if (uiCard) startCreateUnit(uiCard->getCard());
}

void GameInterface::onCardDragEnded(UICard* uiCard, engine::Vec2 location) {
    Card* card = uiCard ? uiCard->getCard() : nullptr;
    if (!card || !layer_) return;
    finishCreateUnit(card, layer_->convertToGameSpace(location), !card->createByTap);
}

// The gold amount passed in is ignored; each pile with a card is asked to check itself again.
void GameInterface::onScoreGearChange(int) {
    for (auto& [name, pile] : piles_) {
        if (!pile->getCard()) continue;
        // Piles held back until the game starts stay so.
        if (!pile->isEnabled() && !isGameStarted()) continue;
        pile->checkEnabled();
    }
}

void GameInterface::onRobotSkillActivated(const std::string& name) {
    if (CardsStack* pile = getPile(name)) pile->decCardsCount(true);
}

void GameInterface::onRobotSkillCanceled(const std::string& name) {
    // Goes through the same count method as an activated skill, but passes false where activation
    // passes true.
    if (CardsStack* pile = getPile(name)) pile->decCardsCount(false);
}

void GameInterface::onStartWave(const WaveInfo& wave) {
    if (wave.index != 0) return;
    // Remembered for a robot that arrives later, whose piles createRobotPiles then enables at
    // once.
    firstWaveStarted_ = true;
    for (auto& [name, pile] : piles_) {
        Card* card = pile->getCard();
        if (!card) continue;
        if (card->type == Card::ability) {
            pile->decCardsCount(true);
            pile->setEnabled(true);
        } else if (heldBackForFirstWave(*card)) {
            pile->setEnabled(true);
        }
    }
    // Robot skills are found through the hangar parts, because the loop above picks out just
    // abilities and held-back towers.
    for (const auto& [name, part] : CardsController::shared().getDeck(Card::hangar)) {
        CardsStack* pile = getPile(part->getParameter("skill"));
        if (!pile) continue;
        pile->decCardsCount(true);
        pile->setEnabled(true);
    }
}

void GameInterface::subscribeCards() {
    CardsController& cards = CardsController::shared();
    // The same key serves all three observers and is computed again in unsubscribeCards to remove
    // exactly these handlers. They capture this, so they must be removed before the interface is
    // destroyed.
    auto key = std::int64_t(uniqueId());
    cards.observerOnTap.add(key, [this](UICard* card) { onCardTap(card); });
    cards.observerDragBegan.add(key, [this](UICard* card, const engine::Vec2&) { onCardDragBegan(card); });
    cards.observerDragEnded.add(key,
                                [this](UICard* card, const engine::Vec2& at) { onCardDragEnded(card, at); });
}

void GameInterface::unsubscribeCards() {
    CardsController& cards = CardsController::shared();
    auto key = std::int64_t(uniqueId());
    cards.observerOnTap.remove(key);
    cards.observerDragBegan.remove(key);
    cards.observerDragEnded.remove(key);
}
