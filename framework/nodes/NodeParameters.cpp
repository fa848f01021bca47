/*
 * Builds a row in which the node's own content width is the write position: a pair is placed from
 * the current width on, and the width then grows past it. The font and icon scale are read when a
 * pair is made, so setting them later leaves existing pairs as they are.
 */
#include "framework/nodes/NodeParameters.h"

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/core/loader_services.h"
#include "framework/core/xmlLoader.h"

NodeParameters* NodeParameters::create() {
    auto node = make_intrusive<NodeParameters>();
    return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
}

bool NodeParameters::setProperty(int id, const std::string& value) {
    if (id == xmlLoader::kFontTTF) {
        font_ = value;
        return true;
    }
    if (id == xmlLoader::kFontSize) {
        fontSize_ = strToInt(value);
        return true;
    }
    return false;
}

bool NodeParameters::setProperty(const std::string& name, const std::string& value) {
    if (name == "scale_icons") {
        engine::Vec2 scale = strToPoint(value);
        iconScaleX_ = scale.x;
        iconScaleY_ = scale.y;
        return true;
    }
    if (name == "clear") {
        clear();
        return true;
    }
    if (name == "pair") {
        // The first colon splits, so the image part may hold more colons but the text cannot.
        // Without a colon the property still counts as handled and adds nothing.
        std::size_t colon = value.find(':');
        if (colon == std::string::npos) return true;
        addPair(value.substr(0, colon), value.substr(colon + 1));
        return true;
    }
    return false;
}

bool NodeParameters::addPair(const std::string& text, const std::string& image) {
    float x = getContentSize().width;
    engine::Sprite* icon = createImageSprite(Macros::parse(image));
    if (!icon) return false;
    engine::Label* label = engine::Label::createWithTTF(Macros::parse(text), font_, float(fontSize_));
    if (!label) return false;
    addChild(label);
    addChild(icon);
    // In an empty row, an icon 40 wide at scale 0.5 takes 20 and sits at 10; a label 60 wide then
    // sits at 50 and the width becomes 90.
    float w = icon->getContentSize().width * iconScaleX_;
    icon->setPositionX(x + w / 2);
    icon->setScale(iconScaleX_, iconScaleY_);
    float labelWidth = label->getContentSize().width;
    label->setPositionX(x + w + labelWidth / 2);
    setContentSize({x + w + labelWidth + 10, 0});
    return true;
}

void NodeParameters::clear() {
    removeAllChildren();
    setContentSize({0, 0});
}
