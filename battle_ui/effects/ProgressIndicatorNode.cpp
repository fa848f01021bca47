#include "battle_ui/effects/ProgressIndicatorNode.h"

#include <algorithm>

#include "app/core/IntrusivePtr.h"
#include "app/services/ImageManager.h"

ProgressIndicatorNode* ProgressIndicatorNode::create() {
    auto node = make_intrusive<ProgressIndicatorNode>();
    return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
}

void ProgressIndicatorNode::build() {
    if (engine::Sprite* back = ImageManager::shared().sprite("gamescene::hp_progress_bg.png")) {
        back->setAnchorPoint({0, 0});
        addChild(back);
    }
    engine::Sprite* bar = ImageManager::shared().sprite("gamescene::hp_progress.png");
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
