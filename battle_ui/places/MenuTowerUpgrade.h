#pragma once

#include <optional>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "framework/nodes/MenuExt.h"

class Card;
class GameLayer;
class Unit;

// The menu around a selected tower: its upgrade lines with prices, confirm, sell. Its look and the
// paths of its buttons and labels come from its description; it follows the player's gold while it
// is on the screen and closes once its tower has left the board.
class MenuTowerUpgrade : public MenuExt {
public:
    // The property "autoclose" (yes: the menu closes after an upgrade).
    static constexpr int kAutocloseProperty = 275;

    static MenuTowerUpgrade* create(GameLayer* layer, const std::string& path);
    bool init(GameLayer* layer, const std::string& path);
    using MenuExt::init;
    ~MenuTowerUpgrade() override;

    // The layer that closes the menu; a menu built by the factory gets it here.
    void setGameLayer(GameLayer* layer) { layer_ = layer; }
    GameLayer* getGameLayer() const { return layer_; }
    void setUnit(Unit* tower);
    Unit* getUnit() const { return unit_.get(); }
    void appearance();
    void disappearance();

    // Selects line index (0-based) and shows the confirm button at the sender.
    void cb_upgrade(engine::Ref* sender, int index);
    // Buys the next level of the selected line when the tower takes it and the gold pays it.
    void cb_confirm(engine::Ref* sender);
    void cb_sell(engine::Ref* sender);
    void cb_sellconfirm(engine::Ref* sender);
    void checkConfirmButton();
    void showUnitDescription();
    void on_change_state_upgrade(int gold);

    int getSelectedUpgrade() const { return selectedUpgrade_; }
    bool getAutoclose() const { return autoclose_; }
    void setAutoclose(bool autoclose) { autoclose_ = autoclose; }
    // The price of the next level of line index; 0 without a card.
    int getUpgradePrice(unsigned index) const;
    // What selling the tower pays, as the board computes it.
    int getSellPrice() const;

    Callback get_callback_by_description(const std::string& description) override;
    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    void onEnter() override;
    void onExit() override;
    // Watches the tower: the menu closes once it has left the board.
    void update(float dt) override;

private:
    engine::Node* nodeAt(const std::string& key);
    engine::Node* confirmButton() { return nodeAt("pathto_confirm"); }
    engine::Node* sellConfirmButton() { return nodeAt("pathto_sellconfirm"); }
    void setText(const std::string& key, const std::string& text);
    // Button n where the layout for that many lines puts it, with the tower's icon.
    void placeButton(unsigned n, unsigned lines);
    // Line index's button, price and level, and the event its state calls for; false when the
    // player's card has not opened the line.
    bool fillLine(unsigned index, int money);
    const Card* card() const;
    int gold() const;
    bool towerLeftBoard() const;
    // Through the layer when it holds this menu, else by itself.
    void close();
    // The description opens where it was authored, or mirrored below the tower when its top would
    // pass the visible top less "desc_top_margin" (where the score panel sits).
    void placeDescription();

    GameLayer* layer_ = nullptr;
    IntrusivePtr<Unit> unit_;
    int selectedUpgrade_ = -1;
    std::optional<engine::Vec2> descPosition_;
    bool autoclose_ = true;
    bool closing_ = false;
    bool observing_ = false;
};
