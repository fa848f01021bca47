/*
 * Turns sprite frames into sprites and hands them to the base class, which owns the images and
 * picks the one to show. The setters wrap a single frame the same way, so each call makes a new
 * sprite that replaces the old one.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(SpriteFrame* normal, SpriteFrame* selected, SpriteFrame* disabled,
                                     Callback callback) {
    auto item = makeRef<MenuItemImage>();
    return item->initWithFrames(normal, selected, disabled, std::move(callback))
               ? autoreleased(std::move(item))
               : nullptr;
}

bool MenuItemImage::initWithFrames(SpriteFrame* normal, SpriteFrame* selected, SpriteFrame* disabled,
                                   Callback callback) {
    return initWithNodes(Sprite::createWithSpriteFrame(normal), Sprite::createWithSpriteFrame(selected),
                         Sprite::createWithSpriteFrame(disabled), std::move(callback));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // In the base class this also gives the item the new sprite's content size, so the area that
    // hitTest() accepts changes with it.
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

}  // namespace engine
