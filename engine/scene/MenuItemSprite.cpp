/*
 * Keeps up to three image nodes as children and makes at most one of them visible, chosen from the
 * enabled and pressed flags. Each change of an image or flag ends in updateImages().
 */
#include "engine/scene/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto item = makeRef<MenuItemSprite>();
    return item->initWithNodes(normal, selected, disabled, std::move(callback))
               ? autoreleased(std::move(item))
               : nullptr;
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init()) return false;
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replace(RefPtr<Node>& slot, Node* image) {
    // Setting the same node again must stop here, or it would be removed with cleanup and lose its
    // running actions.
    if (slot == image) return;
    if (slot) slot->removeFromParent();
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        // Each slot needs a node of its own without a parent, since addChild() refuses one that
        // has a parent.
        addChild(image);
    }
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replace(normal_, image);
    // Without a normal image the size drops to zero, even if the other images are set.
    setContentSize(image ? image->getContentSize() : Size{});
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replace(selected_, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replace(disabled_, image);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::updateImages() {
    Node* shown = normal_.get();
    // A disabled item without a disabled image shows the normal one, even while pressed.
    if (!isEnabled() && disabled_)
        shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_.get();
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

}  // namespace engine
