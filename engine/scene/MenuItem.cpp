/*
 * Implements a pressable node that keeps an enabled flag, a pressed flag and a callback. Presses
 * only set the flag; activate() passes the item to the callback, and does nothing while the item
 * is disabled or has no callback.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto item = makeRef<MenuItem>();
    if (!item->init()) return nullptr;
    item->setCallback(std::move(callback));
    return autoreleased(std::move(item));
}

bool MenuItem::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may drop the last other reference to the item or replace the callback.
    RefPtr<MenuItem> hold(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

bool MenuItem::hitTest(Vec2 worldPoint) const {
    // Undoing the whole world transform lets a rotated or scaled item be tested against its own
    // unrotated rectangle.
    return getContentRect().containsPoint(convertToNodeSpace(worldPoint));
}

}  // namespace engine
