#include "battle_ui/effects/ProgressIndicatorNode.h"

#include <algorithm>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "app/services/ImageManager.h"

ProgressIndicatorNode* ProgressIndicatorNode::create() {
    auto node = make_intrusive<ProgressIndicatorNode>();
    return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
}

namespace {

// The bar's frame from the battle's "units" atlas when it is loaded, so that tower bars batch with
// the unit skins in the map's y order; the battle screen's atlas otherwise.
engine::Sprite* barSprite(const std::string& frame) {
    ImageManager& images = ImageManager::shared();
    return images.spriteFrame("units::" + frame) ? images.sprite("units::" + frame)
                                                 : images.sprite("gamescene::" + frame);
}

}  // namespace

void ProgressIndicatorNode::build() {
    if (engine::Sprite* back = barSprite("hp_progress_bg.png")) {
        back->setAnchorPoint({0, 0});
        addChild(back);
    }
    engine::Sprite* bar = barSprite("hp_progress.png");
    if (!bar) return;
    timer_ = engine::ProgressTimer::create(bar);
    timer_->setType(engine::ProgressTimer::Type::Bar);
    timer_->setAnchorPoint({0, 0});
    timer_->setMidpoint({0, 0});
    timer_->setBarChangeRate({1, 0});
    timer_->setPercentage(100);
    addChild(timer_);
}

void ProgressIndicatorNode::setProgressHealth(float fraction) {
    if (timer_) timer_->setPercentage(std::clamp(fraction, 0.f, 1.f) * 100);
}
