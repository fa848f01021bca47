/*
 * Turns one finger's drag into shifts for a node whose ancestors may be scaled. touchBegan stores
 * the touch id and location, touchMoved measures against them, and touchEnded frees the slot for
 * the next finger. Nothing here moves the node: the caller is left to add the shift, pass the sum
 * through fitPosition and apply the result.
 */
#include "framework/menus/ScrollTouchInfo.h"

#include <algorithm>
#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/Touch.h"

using engine::Vec2;

IntrusivePtr<ScrollTouchInfo> ScrollTouchInfo::create(engine::Node* node) {
    return make_intrusive<ScrollTouchInfo>(node);
}

float ScrollTouchInfo::totalScale() const {
    float total = 1;
    for (const engine::Node* n = node_.get(); n; n = n->getParent()) total *= std::fabs(n->getScaleX());
    return total;
}

float ScrollTouchInfo::screenToParent() const {
    if (!node_) return 1;
    float total = totalScale();
    // With a node scale of 2 under a parent scale of 0.5 the total is 1, so 10 screen units become
    // 10 * 2 / 1 = 20 parent units.
    return total == 0 ? 1.f : std::fabs(node_->getScaleX()) / total;
}

Vec2 ScrollTouchInfo::fitPosition(Vec2 position, engine::Size visible) const {
    if (!node_) return position;
    float total = totalScale();
    float factor = screenToParent();
    engine::Size content = node_->getContentSize();
    auto fit = [&](float p, float seen, float size) {
        // If the total is 0, this is the positive visible size, and the outer min still gives 0.
        float lowest = (std::fabs(seen) - std::fabs(size * total)) * factor;
        // A broken touch must not leave the map at NaN for good.
        return std::isfinite(p) ? std::min(std::max(p, lowest), 0.f) : 0.f;
    };
    return {fit(position.x, visible.width, content.width), fit(position.y, visible.height, content.height)};
}

bool ScrollTouchInfo::touchBegan(const engine::Touch* touch) {
    if (isTouched()) return false;
    touchId_ = touch->getId();
    lastLocation_ = touch->getLocation();
    lastShift_ = {};
    return true;
}

Vec2 ScrollTouchInfo::touchMoved(const engine::Touch* touch) {
    if (touch->getId() != touchId_) return {};
    // Must run before lastLocation_ is overwritten, or the shift would be zero.
    lastShift_ = (touch->getLocation() - lastLocation_) * screenToParent();
    lastLocation_ = touch->getLocation();
    return lastShift_;
}

void ScrollTouchInfo::touchEnded(const engine::Touch* touch) {
    if (touch->getId() == touchId_) touchId_ = -1;
}
