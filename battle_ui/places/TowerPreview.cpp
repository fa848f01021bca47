/*
 * Builds a tower's preview from its description and scales the radius ring to the range it stands
 * for. The show and hide calls run events of that description.
 */
#include "battle_ui/places/TowerPreview.h"

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/units/UnitInfo.h"

TowerPreview* TowerPreview::create(const std::string& name, float radius) {
    auto node = make_intrusive<TowerPreview>();
    return node->init(name, radius) ? engine::autoreleased(std::move(node)) : nullptr;
}

bool TowerPreview::init(const std::string& name, float radius) {
    if (!engine::Node::init() || !NodeExt::init()) return false;
    name_ = name;
    // The radius is settled before the load because the description receives it as a macro, and
    // fitRing uses it afterwards.
    radius_ = radius != 0 ? radius : UnitInfo::shared().info(name).radius;
    {
        Macros::Temporal macros(
            {{"tower_name", name}, {"tower_level", Macros::get(name + "_lvl")}, {"radius", toStr(radius_)}});
        load(kDescription);
    }
    fitRing();
    return true;
}

void TowerPreview::fitRing() {
    engine::Node* ring = getChildByPath(getParamCollection().get("pathto_radius", "radius"));
    if (!ring) return;
    engine::Size size = ring->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    float diameter = 2 * radius_;
    // Dividing by the picture's size makes the result independent of it: radius 100 with a factor
    // of 2 gives a ring 200 wide and 100 high.
    ring->setScale(diameter / size.width, diameter / GameBoard::isometricValue() / size.height);
}

void TowerPreview::showRadius() {
    runEvent("show_radius");
}

void TowerPreview::showTower() {
    runEvent("show_tower");
}

void TowerPreview::hideRadius() {
    runEvent("hide_radius");
}

void TowerPreview::hideTower() {
    runEvent("hide_tower");
}

void TowerPreview::destroy() {
    if (!runEvent("destroy")) removeFromParent();
}
