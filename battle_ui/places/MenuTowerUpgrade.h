#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "framework/nodes/MenuExt.h"

class GameLayer;
class Unit;

// The menu around a selected tower: its upgrade lines with prices, confirm, sell.
class MenuTowerUpgrade : public MenuExt {
public:
    static MenuTowerUpgrade* create(GameLayer* layer, const std::string& path);
    bool init(GameLayer* layer, const std::string& path);

    void setUnit(Unit* tower);
    Unit* getUnit() const { return unit_.get(); }
    void appearance();
    void disappearance();

private:
    GameLayer* layer_ = nullptr;
    IntrusivePtr<Unit> unit_;
};
