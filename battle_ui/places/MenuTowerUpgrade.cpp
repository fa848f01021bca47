#include "battle_ui/places/MenuTowerUpgrade.h"

#include "battle/units/Unit.h"

MenuTowerUpgrade* MenuTowerUpgrade::create(GameLayer* layer, const std::string& path) {
    auto menu = make_intrusive<MenuTowerUpgrade>();
    return menu->init(layer, path) ? engine::autoreleased(std::move(menu)) : nullptr;
}

bool MenuTowerUpgrade::init(GameLayer* layer, const std::string&) {
    if (!MenuExt::init()) return false;
    layer_ = layer;
    return true;
}

void MenuTowerUpgrade::setUnit(Unit* tower) {
    unit_ = tower;
}
void MenuTowerUpgrade::appearance() {}
void MenuTowerUpgrade::disappearance() {
    removeFromParent();
}
