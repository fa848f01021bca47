#include "battle_ui/effects/IndicatorNode.h"

#include <algorithm>

#include "app/core/IntrusivePtr.h"
#include "app/services/ImageManager.h"

namespace {

// The horizontal scale that shows a fraction of the full width on a sprite of any size.
void fill(engine::Sprite* bar, float fraction) {
    if (!bar) return;
    float width = bar->getContentSize().width;
    if (width > 0) bar->setScaleX(std::clamp(fraction, 0.f, 1.f) * IndicatorNode::IndicatorWidth / width);
}

}  // namespace

IndicatorNode* IndicatorNode::create() {
    auto node = make_intrusive<IndicatorNode>();
    return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
}

bool IndicatorNode::init() {
    if (!engine::Node::init()) return false;
    // The name a unit looks its indicator up by, so that a description need not give it.
    setName("health_indicator");
    build();
    return true;
}

void IndicatorNode::build() {
    bar({220, 0, 0}, 0);
    armorBack_ = bar({188, 81, 0}, kBarHeight);
    health_ = bar({0, 192, 0}, 0);
    armor_ = bar({255, 255, 0}, kBarHeight);
}

engine::Sprite* IndicatorNode::bar(engine::Color3B colour, float y) {
    engine::Sprite* sprite = ImageManager::shared().sprite("images/square.png");
    if (!sprite) return nullptr;
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, y);
    engine::Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0)
        sprite->setScale(IndicatorWidth / size.width, kBarHeight / size.height);
    sprite->setColor(colour);
    addChild(sprite);
    return sprite;
}

void IndicatorNode::setProgressHealth(float fraction) {
    fill(health_, fraction);
}

void IndicatorNode::setProgressArmor(float fraction) {
    fill(armor_, fraction);
}

void IndicatorNode::displayArmor(bool visible) {
    if (armor_) armor_->setVisible(visible);
    if (armorBack_) armorBack_->setVisible(visible);
}
