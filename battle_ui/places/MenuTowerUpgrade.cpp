/*
 * Fills a tower's upgrade menu from its unit and card, and carries out the purchase or sale the
 * player confirms. setUnit writes prices, levels and icons into nodes whose paths come from the
 * description's parameters, so a description may leave some of them out. Buying takes two steps:
 * cb_upgrade stores the line in selectedUpgrade_, and cb_confirm buys that line. Between onEnter
 * and onExit a listener on the gold counter unlocks lines and refreshes the confirm button, while
 * update closes the menu once the tower is gone.
 */
#include "battle_ui/places/MenuTowerUpgrade.h"

#include <algorithm>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/AudioEngine.h"
#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/Unit.h"
#include "battle_ui/layer/GameLayer.h"
#include "cards/CardsController.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/mlMenuItem.h"

namespace {

constexpr const char* kSoundUpgrade = "##sound_tower_upgrade##";
constexpr const char* kSoundRefused = "##sound_failcreateunit##";

void playSound(const char* sound) {
    AudioEngine::shared().playEffect(Macros::parse(sound));
}

// Callers number from 1: numbered("pathto_cost", 2) gives "pathto_cost2".
std::string numbered(const std::string& key, unsigned n) {
    return key + std::to_string(n);
}

bool contains(const GameBoard::Units& units, const Unit* unit) {
    return std::any_of(units.begin(), units.end(),
                       [unit](const IntrusivePtr<Unit>& u) { return u.get() == unit; });
}

}  // namespace

MenuTowerUpgrade* MenuTowerUpgrade::create(GameLayer* layer, const std::string& path) {
    auto menu = make_intrusive<MenuTowerUpgrade>();
    return menu->init(layer, path) ? engine::autoreleased(std::move(menu)) : nullptr;
}

// layer may be null and path empty, as when the factory builds the menu; close() then falls back
// to disappearance().
bool MenuTowerUpgrade::init(GameLayer* layer, const std::string& path) {
    if (!MenuExt::init()) return false;
    layer_ = layer;
    load(path);
    return true;
}

MenuTowerUpgrade::~MenuTowerUpgrade() {
    if (observing_) ScoreCounter::shared().observer(ScoreCounter::kGold).remove(std::int64_t(uniqueId()));
}

// --- Filling in

const Card* MenuTowerUpgrade::card() const {
    return unit_ ? CardsController::shared().getCard(unit_->getCardName()) : nullptr;
}

int MenuTowerUpgrade::gold() const {
    return ScoreCounter::shared().getMoney(ScoreCounter::kGold);
}

int MenuTowerUpgrade::getUpgradePrice(unsigned index) const {
    const Card* tower = card();
    if (!tower) return 0;
    return tower->getIntParameter("cost_upgrade" + std::to_string(index) +
                                  std::to_string(unit_->getCurrentUpgradeLevel(index)));
}

int MenuTowerUpgrade::getSellPrice() const {
    return GameBoard::sellPrice(unit_.get());
}

// Gives null for a parameter that is absent or empty as well as for a path that finds nothing, so
// callers have to test the result.
engine::Node* MenuTowerUpgrade::nodeAt(const std::string& key) {
    const std::string* path = getParamCollection().find(key);
    return path && !path->empty() ? getChildByPath(*path) : nullptr;
}

void MenuTowerUpgrade::setText(const std::string& key, const std::string& text) {
    if (engine::Node* label = nodeAt(key)) xmlLoader::setProperty(label, xmlLoader::kText, text);
}

void MenuTowerUpgrade::placeButton(unsigned n, unsigned lines) {
    engine::Node* button = nodeAt(numbered("pathto_upgrade", n));
    if (!button) return;
    // The position depends on how many lines the tower has: button 2 of 3 reads "pos_upgrade_32".
    // Without the parameter the button stays where it was authored.
    std::string position =
        getParamCollection().get("pos_upgrade_" + std::to_string(lines) + std::to_string(n));
    if (!position.empty()) button->setPosition(strTo<engine::Vec2>(position));
    std::string icon = getParamCollection().get("icon_" + unit_->getName() + std::to_string(n));
    if (!icon.empty()) {
        // A menu item takes its icon through its own setter and a plain sprite through the image
        // property; a node of another type keeps its look.
        if (auto* item = dynamic_cast<mlMenuItem*>(button))
            item->setImageNormal(icon);
        else if (dynamic_cast<engine::Sprite*>(button))
            xmlLoader::setProperty(button, xmlLoader::kImage, icon);
    }
    button->setVisible(true);
}

// The tests run in a fixed order and at most one event is run. Only a line refused by
// isUpgradeAvailabled returns false; a line that cannot go higher, or that costs too much now,
// still counts as available.
bool MenuTowerUpgrade::fillLine(unsigned index, int money) {
    const unsigned n = index + 1;
    const int price = getUpgradePrice(index);
    placeButton(n, unit_->getCountUpgrades());
    setText(numbered("pathto_cost", n), intToStr(price));
    setText(numbered("pathto_info", n), intToStr(int(unit_->getCurrentUpgradeLevel(index))) + "/" +
                                            intToStr(int(unit_->getMaxUpgradeLevel(index))));
    if (!unit_->isCanUpgrade(index)) {
        runEvent(numbered("on_upgrademax", n));
    } else if (!unit_->isUpgradeAvailabled(index)) {
        runEvent(numbered("hideupgrade", n));
        return false;
    } else if (money < price) {
        runEvent(numbered("on_lackscore", n));
    }
    return true;
}

// Also called after a purchase to refresh the menu. The selection is dropped even for a null
// tower, so a confirm does nothing until a line is chosen again.
void MenuTowerUpgrade::setUnit(Unit* tower) {
    unit_ = tower;
    selectedUpgrade_ = -1;
    if (!unit_) return;
    const int money = gold();
    int available = 0;
    // Each true adds 1: three lines of which one is not open run "show_availabled_upgrades_2". The
    // gold is read once, so the lines are judged against the same sum.
    for (unsigned i = 0; i < unit_->getCountUpgrades(); ++i) available += fillLine(i, money);
    runEvent("show_availabled_upgrades_" + std::to_string(available));
    setText("pathto_sellcost", intToStr(getSellPrice()));
}

// --- Choosing and buying

void MenuTowerUpgrade::cb_upgrade(engine::Ref* sender, int index) {
    selectedUpgrade_ = index;
    showUnitDescription();
    if (engine::Node* confirm = confirmButton()) {
        // Positions are relative to the parent, so the confirm button lands on the sender only
        // when both share the same parent space.
        if (auto* at = dynamic_cast<engine::Node*>(sender)) confirm->setPosition(at->getPosition());
        confirm->setVisible(true);
    }
    // Choosing a line withdraws a pending sale, as cb_sell hides the upgrade's confirm button; one
    // confirmation is offered at a time.
    if (engine::Node* sellConfirm = sellConfirmButton()) sellConfirm->setVisible(false);
    checkConfirmButton();
}

void MenuTowerUpgrade::showUnitDescription() {
    if (!unit_ || selectedUpgrade_ < 0) return;
    const unsigned line = unsigned(selectedUpgrade_);
    const unsigned level = unit_->getCurrentUpgradeLevel(line);
    std::string text;
    // The text describes the level to be bought: at level 1 it is that of level 2. At the top
    // level it stays empty, which wipes the text of the line shown before.
    if (level < unit_->getMaxUpgradeLevel(line)) text = unit_->getUpgradeParameter(line, level + 1, "desc");
    setText("pathto_desc_text", text);
    setText("pathto_desc_name", unit_->getName() + "_name");
    placeDescription();
    runEvent("show_desc");
}

void MenuTowerUpgrade::placeDescription() {
    engine::Node* text = nodeAt("pathto_desc_text");
    engine::Node* desc = text ? text->getParent() : nullptr;
    // When the text sits directly in the menu there is no separate box to move, and moving its
    // parent would shift the whole menu.
    if (!desc || desc == this) return;
    // The authored position is stored once, because a later call may find the box already
    // mirrored. It is restored before measuring, since the world height below depends on it.
    if (!descPosition_) descPosition_ = desc->getPosition();
    desc->setPosition(*descPosition_);
    float top = 0;
    for (const IntrusivePtr<engine::Node>& child : desc->getChildren())
        if (child) top = std::max(top, child->getBoundingBox().maxY());
    const float margin = strTo<float>(getParamCollection().get("desc_top_margin", "0"));
    const float limit = engine::Director::instance().getVisibleSize().height - margin;
    // With a visible height of 700 and a margin of 100 the limit is 600: a box whose top reaches
    // 650 moves from (0, 80) to (0, -80).
    if (desc->convertToWorldSpace({0, top}).y > limit)
        desc->setPosition({descPosition_->x, -descPosition_->y});
}

// Gold equal to the price is enough: 100 against 100 enables the button.
void MenuTowerUpgrade::checkConfirmButton() {
    if (!unit_ || selectedUpgrade_ < 0) return;
    runEvent(gold() < getUpgradePrice(unsigned(selectedUpgrade_)) ? "disable_confirm_button"
                                                                  : "enable_confirm_button");
}

void MenuTowerUpgrade::cb_confirm(engine::Ref*) {
    if (!unit_ || selectedUpgrade_ < 0) return;
    const unsigned line = unsigned(selectedUpgrade_);
    if (!unit_->isCanUpgrade(line)) return;
    // The price has to be read before upgrade() raises the level; read afterwards it would be that
    // of the following level.
    const int price = getUpgradePrice(line);
    GameBoard* board = unit_->getGameBoard();
    // The confirm button's look may lag a fall of the gold by a frame; the purchase may not.
    if (board ? !board->canPay(price) : gold() < price) {
        playSound(kSoundRefused);
        return;
    }
    // Paying and closing reach code that may release the menu, so this reference keeps it alive
    // until the method returns.
    IntrusivePtr<MenuTowerUpgrade> hold(this);
    if (engine::Node* confirm = confirmButton()) confirm->setVisible(false);
    unit_->upgrade(line);
    // The tower's cost grows by what was paid. A negative price is cut to 0, since converting it
    // to unsigned would give a huge number.
    unit_->setCost(unit_->getCost() + unsigned(std::max(price, 0)));
    playSound(kSoundUpgrade);
    const std::string reason = "tower_upgrade_" + unit_->getName();
    if (board) {
        board->pay(price, reason);
        board->event_towerUpgrade(unit_.get());
        board->online_onTowerWasUpgraded(unit_.get());
    } else {
        ScoreCounter::shared().subMoney(ScoreCounter::kGold, price, false, reason);
    }
    if (autoclose_) {
        close();
        return;
    }
    // Refills prices and levels for the level just reached, and clears the selection.
    setUnit(unit_.get());
    if (engine::Node* confirm = confirmButton()) confirm->setVisible(false);
    if (engine::Node* sellConfirm = sellConfirmButton()) sellConfirm->setVisible(false);
}

void MenuTowerUpgrade::cb_sell(engine::Ref*) {
    if (engine::Node* confirm = confirmButton()) {
        confirm->setVisible(false);
        confirm->setPosition(engine::Vec2(0, 0));
    }
    if (engine::Node* sellConfirm = sellConfirmButton()) sellConfirm->setVisible(true);
}

void MenuTowerUpgrade::cb_sellconfirm(engine::Ref*) {
    IntrusivePtr<MenuTowerUpgrade> hold(this);
    // The local reference keeps the tower valid through its removal. A tower without a board is
    // not removed, but the menu still closes.
    IntrusivePtr<Unit> tower = unit_;
    if (tower && tower->getGameBoard()) tower->getGameBoard()->removeTower(tower.get(), true);
    close();
}

// Runs at each change of gold, so "unlock_button_" events repeat for lines already unlocked and
// must bear that. A fall in gold shows only through checkConfirmButton.
void MenuTowerUpgrade::on_change_state_upgrade(int money) {
    if (!unit_) return;
    for (unsigned i = 0; i < unit_->getCountUpgrades(); ++i)
        if (getUpgradePrice(i) <= money && unit_->getCurrentUpgradeLevel(i) < unit_->getMaxUpgradeLevel(i))
            runEvent(numbered("unlock_button_", i + 1));
    checkConfirmButton();
}

// --- Showing and closing

void MenuTowerUpgrade::appearance() {
    runEvent("appearance");
}

void MenuTowerUpgrade::disappearance() {
    // When the description handles "disappearance", taking the menu off the screen is left to that
    // event.
    if (runEvent("disappearance")) return;
    // Not at once: the call may come from one of the menu's own buttons.
    runAction(engine::RemoveSelf::create());
}

void MenuTowerUpgrade::close() {
    if (closing_) return;
    // Set before the call out, so a second request, from update or from the layer, returns at
    // once.
    closing_ = true;
    if (layer_ && layer_->getTowerMenu() == this)
        layer_->closeMenuUpgradeTower();
    else
        disappearance();
}

bool MenuTowerUpgrade::towerLeftBoard() const {
    GameBoard* board = unit_ ? unit_->getGameBoard() : nullptr;
    if (!board) return false;
    // A tower still waiting in the pending list counts as on the board. A unit without a board
    // never counts as having left, so its menu stays open.
    return !contains(board->getUnits(), unit_.get()) && !contains(board->getPendingUnits(), unit_.get());
}

void MenuTowerUpgrade::update(float dt) {
    MenuExt::update(dt);
    if (!closing_ && towerLeftBoard()) close();
}

void MenuTowerUpgrade::onEnter() {
    MenuExt::onEnter();
    scheduleUpdate();
    // Entering again without an exit must not add a second listener; onExit removes it by the same
    // unique id.
    if (observing_) return;
    observing_ = true;
    // The listener holds the menu until it leaves the screen, so no dispatch reaches a dead menu.
    IntrusivePtr<MenuTowerUpgrade> self(this);
    ScoreCounter::shared().observer(ScoreCounter::kGold).add(std::int64_t(uniqueId()), [self](int money) {
        self->on_change_state_upgrade(money);
    });
}

void MenuTowerUpgrade::onExit() {
    // Removing the listener also drops its reference to the menu; left in place, it would keep the
    // menu alive off screen.
    if (observing_) ScoreCounter::shared().observer(ScoreCounter::kGold).remove(std::int64_t(uniqueId()));
    observing_ = false;
    unscheduleUpdate();
    MenuExt::onExit();
}

// --- The description

NodeExt::Callback MenuTowerUpgrade::get_callback_by_description(const std::string& description) {
    // Descriptions count lines from 1 and the code from 0: "upgrade:2" selects index 1, while
    // "upgrade:0" gives an empty callback.
    if (description.starts_with("upgrade:")) {
        int n = strTo<int>(description.substr(8));
        if (n < 1) return {};
        return [this, n](engine::Ref* sender) { cb_upgrade(sender, n - 1); };
    }
    if (description == "confirm") return [this](engine::Ref* sender) { cb_confirm(sender); };
    if (description == "sell") return [this](engine::Ref* sender) { cb_sell(sender); };
    if (description == "sell_confirm") return [this](engine::Ref* sender) { cb_sellconfirm(sender); };
    return {};
}

bool MenuTowerUpgrade::setProperty(int id, const std::string& value) {
    if (id != kAutocloseProperty) return MenuExt::setProperty(id, value);
    autoclose_ = strTo<bool>(value);
    return true;
}

// Unlike the form with an id, this one resolves macros in the value before reading it as a flag.
bool MenuTowerUpgrade::setProperty(const std::string& name, const std::string& value) {
    if (name != "autoclose") return MenuExt::setProperty(name, value);
    autoclose_ = strTo<bool>(Macros::parse(value));
    return true;
}
