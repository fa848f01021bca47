#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Color.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"

// A text button on a plain coloured background, for screens without art (developer menus): the
// background is the text's size plus a margin; selecting swaps the background to the second colour.
class MenuItemTextBG : public engine::MenuItem {
public:
    static constexpr float kFontSize = 12;
    static constexpr float kMargin = 4;

    static MenuItemTextBG* create(const std::string& text, engine::Color4B normal, engine::Color4B selected,
                                  Callback callback);
    bool init(const std::string& text, engine::Color4B normal, engine::Color4B selected, Callback callback);

    void selected() override;
    void unselected() override;
    engine::Label* getLabel() const { return label_.get(); }

private:
    IntrusivePtr<engine::Label> label_;
    IntrusivePtr<engine::LayerColor> background_;
    engine::Color4B normal_;
    engine::Color4B selected_;
};
