/*
 * Follows one touch from press to release and keeps the item under it selected. A successful
 * onTouchBegan() sets tracking_, which turns away further touches until the press ends, is
 * cancelled or the menu exits. While tracking_ is set, selected_ may still be null, because the
 * finger can slide off an item and back onto one.
 */
#include "engine/scene/Menu.h"

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto menu = makeRef<Menu>();
    if (!menu->init()) return nullptr;
    for (MenuItem* item : items) menu->addChild(item);
    return autoreleased(std::move(menu));
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    listener_ = TouchListener::forWidget(this, &Menu::onTouchBegan, &Menu::onTouchMoved, &Menu::onTouchEnded,
                                         &Menu::onTouchCancelled);
    return true;
}

void Menu::onEnter() {
    listener_->registerOn(this);
    Layer::onEnter();
}

void Menu::onExit() {
    if (tracking_) {
        if (selected_) selected_->unselected();
        selected_.reset();
        tracking_ = false;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(const Touch* touch) {
    // Walked backwards, since the child drawn last lies on top.
    const std::vector<Node*>& children = getChildrenInDrawOrder();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(touch->getLocation()))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Moves within one item stop here, so it gets no repeated selected() calls.
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (item) item->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    if (tracking_ || !enabled_) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (tracking_) select(getItemForTouch(touch));
}

void Menu::onTouchEnded(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    // The press is fully cleared before activate() runs, and the two references keep item and menu
    // alive should that call release them.
    RefPtr<MenuItem> item = std::move(selected_);
    if (!item) return;
    RefPtr<Menu> hold(this);
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    select(nullptr);
}

}  // namespace engine
