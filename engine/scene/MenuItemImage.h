#pragma once

#include "engine/resources/SpriteFrame.h"
#include "engine/scene/MenuItemSprite.h"

namespace engine {

// A MenuItemSprite whose three images are sprites made from frames (the game resolves image
// names to frames through its own image lookup).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(SpriteFrame* normal, SpriteFrame* selected = nullptr,
                                 SpriteFrame* disabled = nullptr, Callback callback = {});
    bool initWithFrames(SpriteFrame* normal, SpriteFrame* selected, SpriteFrame* disabled, Callback callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

}  // namespace engine
