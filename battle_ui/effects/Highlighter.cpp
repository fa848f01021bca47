#include "battle_ui/effects/Highlighter.h"

#include "app/core/IntrusivePtr.h"

Highlighter* Highlighter::create(float scaleFactor) {
    auto node = make_intrusive<Highlighter>();
    return node->init(scaleFactor) ? engine::autoreleased(std::move(node)) : nullptr;
}

bool Highlighter::init(float) {
    return engine::Node::init();
}
void Highlighter::setScaleFactor(float) {}
void Highlighter::clear(const engine::Color4F&) {}
void Highlighter::highRoute(const std::vector<engine::Vec2>&, float, const engine::Color3B&) {}
void Highlighter::highPoints(const std::vector<engine::Vec2>&, float, const engine::Color3B&) {}
void Highlighter::highSector(engine::Vec2, float, float, float, const engine::Color3B&) {}
void Highlighter::drawContent(engine::Node*) {}
