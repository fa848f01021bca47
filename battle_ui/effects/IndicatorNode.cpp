#include "battle_ui/effects/IndicatorNode.h"

#include <algorithm>

#include "app/core/IntrusivePtr.h"
#include "app/services/ImageManager.h"
#include "engine/resources/SpriteFrame.h"

namespace {

// The horizontal scale that shows a fraction of the full width on a sprite of any size.
void fill(engine::Sprite* bar, float fraction) {
    if (!bar) return;
    float width = bar->getContentSize().width;
    if (width > 0) bar->setScaleX(std::clamp(fraction, 0.f, 1.f) * IndicatorNode::IndicatorWidth / width);
}

// White from the battle's "units" atlas when it is loaded, so that the bars batch with the units'
// skins in the map's y order; the plain white file otherwise.
engine::Sprite* whiteSprite() {
    ImageManager& images = ImageManager::shared();
    engine::SpriteFrame* frame = images.spriteFrame("units::white.png");
    if (!frame || frame->isRotated()) return images.sprite("images/square.png");
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    // Inner texels only: filtering at the frame's edge would mix in the atlas's transparent padding.
    const engine::Rect& rect = frame->rect();
    if (rect.size.width > 2 && rect.size.height > 2)
        sprite->setTextureRect(
            {rect.origin.x + 1, rect.origin.y + 1, rect.size.width - 2, rect.size.height - 2});
    return sprite;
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
    engine::Sprite* sprite = whiteSprite();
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
