#include "battle_ui/places/TowerPreview.h"

#include "app/core/IntrusivePtr.h"

TowerPreview* TowerPreview::create(const std::string& name, float radius) {
    auto node = make_intrusive<TowerPreview>();
    return node->init(name, radius) ? engine::autoreleased(std::move(node)) : nullptr;
}

bool TowerPreview::init(const std::string&, float) {
    return engine::Node::init();
}
void TowerPreview::showRadius() {}
void TowerPreview::showTower() {}
void TowerPreview::hideRadius() {}
void TowerPreview::hideTower() {}
void TowerPreview::destroy() {
    removeFromParent();
}
