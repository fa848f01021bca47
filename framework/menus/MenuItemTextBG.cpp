/*
 * Puts a label over a colour layer and sizes both the layer and the item from the text, once, in
 * init(). The base class keeps the selected state, and the two overrides repaint the layer to
 * match it.
 */
#include "framework/menus/MenuItemTextBG.h"

MenuItemTextBG* MenuItemTextBG::create(const std::string& text, engine::Color4B normal,
                                       engine::Color4B selected, Callback callback) {
    auto item = make_intrusive<MenuItemTextBG>();
    return item->init(text, normal, selected, std::move(callback)) ? engine::autoreleased(std::move(item))
                                                                   : nullptr;
}

bool MenuItemTextBG::init(const std::string& text, engine::Color4B normal, engine::Color4B selected,
                          Callback callback) {
    if (!engine::MenuItem::init()) return false;
    setCallback(std::move(callback));
    normal_ = normal;
    selected_ = selected;
    label_ = engine::Label::createWithSystemFont(text, "Arial", kFontSize);
    engine::Size text_size = label_->getContentSize();
    // The margin counts on both sides: a text of 40 by 14 gives a background of 48 by 22.
    engine::Size size{text_size.width + 2 * kMargin, text_size.height + 2 * kMargin};
    background_ = engine::LayerColor::create(normal, size.width, size.height);
    addChild(background_.get(), 0);
    addChild(label_.get(), 1);
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setPosition({size.width / 2, size.height / 2});
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MenuItemTextBG::selected() {
    engine::MenuItem::selected();
    // Just red, green and blue are passed on, so the alpha of the selected colour plays no part.
    background_->setColor({selected_.r, selected_.g, selected_.b});
}

void MenuItemTextBG::unselected() {
    engine::MenuItem::unselected();
    background_->setColor({normal_.r, normal_.g, normal_.b});
}
