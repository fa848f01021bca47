/*
 * Implements a button whose three state images each carry their own copy of the text. Changing an
 * image, the text or a font ends in rebuildLabels, which recreates the labels from the stored
 * settings, so setters can be called in any order. Presses and releases run a named event, fall
 * back to a scale animation and then notify observers. Clicks pass from activate to on_click,
 * which plays the sound, calls or schedules the callback, and then runs the event and the
 * observers.
 */
#include "framework/menus/mlMenuItem.h"

#include "app/core/IntrusivePtr.h"
#include "app/services/AudioEngine.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RateEase.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "framework/core/loader_services.h"

mlMenuItem* mlMenuItem::create() {
    auto item = make_intrusive<mlMenuItem>();
    return item->init() ? engine::autoreleased(std::move(item)) : nullptr;
}

mlMenuItem* mlMenuItem::create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, Callback callback) {
    mlMenuItem* item = create();
    if (!item) return nullptr;
    item->setImageNormal(normal);
    item->setImageSelected(selected);
    item->setImageDisabled(disabled);
    item->setCallback(std::move(callback));
    return item;
}

bool mlMenuItem::init() {
    return initWithNodes(nullptr, nullptr, nullptr, {}) && NodeExt::init();
}

void mlMenuItem::setImageNormal(const std::string& name) {
    if (name.empty()) return;
    if (engine::Sprite* image = createImageSprite(name)) {
        // Recorded only once the sprite exists, so a failed lookup leaves both the name and the
        // image as they were.
        imageNames_[0] = name;
        setNormalImage(image);
    }
}

void mlMenuItem::setImageSelected(const std::string& name) {
    if (name.empty()) return;
    if (engine::Sprite* image = createImageSprite(name)) {
        imageNames_[1] = name;
        setSelectedImage(image);
    }
}

void mlMenuItem::setImageDisabled(const std::string& name) {
    if (name.empty()) return;
    if (engine::Sprite* image = createImageSprite(name)) {
        imageNames_[2] = name;
        setDisabledImage(image);
    }
}

void mlMenuItem::setNormalImage(engine::Node* image) {
    MenuItemImage::setNormalImage(image);
    placeImages();
}

void mlMenuItem::setSelectedImage(engine::Node* image) {
    MenuItemImage::setSelectedImage(image);
    placeImages();
}

void mlMenuItem::setDisabledImage(engine::Node* image) {
    MenuItemImage::setDisabledImage(image);
    placeImages();
}

void mlMenuItem::placeImages() {
    engine::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    for (engine::Node* image : {getNormalImage(), getSelectedImage(), getDisabledImage()}) {
        if (!image) continue;
        image->setAnchorPoint({0.5f, 0.5f});
        image->setPosition(centre);
    }
    // Labels are children of the images, so a replaced image needs a new one.
    rebuildLabels();
}

void mlMenuItem::setText(const std::string& text) {
    text_ = text;
    rebuildLabels();
}

void mlMenuItem::setFont(const std::string& font) {
    font_ = font;
    rebuildLabels();
}

void mlMenuItem::setTtfFontName(const std::string& font) {
    ttfFont_ = font;
    rebuildLabels();
}

void mlMenuItem::setSystemFontName(const std::string& font) {
    systemFont_ = font;
    rebuildLabels();
}

void mlMenuItem::setSystemFontSize(int size) {
    systemFontSize_ = size;
    rebuildLabels();
}

// A bitmap font wins over a TTF font, which wins over the system font. The size does not apply to
// the bitmap font; the initial systemFontSize_ of -1 selects the default of 24.
engine::Label* mlMenuItem::makeLabel() const {
    float size = systemFontSize_ > 0 ? float(systemFontSize_) : kDefaultFontSize;
    if (!font_.empty()) return engine::Label::createWithBMFont(font_, text_);
    if (!ttfFont_.empty()) return engine::Label::createWithTTF(text_, ttfFont_, size);
    return engine::Label::createWithSystemFont(text_, systemFont_, size);
}

void mlMenuItem::rebuildLabels() {
    engine::Node* images[3] = {getNormalImage(), getSelectedImage(), getDisabledImage()};
    for (int i = 0; i < 3; ++i) {
        // The label is detached while labels_ still holds a reference to it. Clearing the slot
        // before the test below leaves it null when there is no text or no image.
        if (labels_[i]) labels_[i]->removeFromParent();
        labels_[i].reset();
        if (text_.empty() || !images[i]) continue;
        labels_[i] = makeLabel();
        if (!labels_[i]) continue;
        labels_[i]->setAnchorPoint({0.5f, 0.5f});
        // Positioned in the image's own space, so the text stays centred and scales with the image
        // during the press animation.
        labels_[i]->setPosition(images[i]->getContentSize().width / 2,
                                images[i]->getContentSize().height / 2);
        images[i]->addChild(labels_[i].get());
    }
}

void mlMenuItem::scaleImages(float scale, float duration) {
    for (engine::Node* image : {getNormalImage(), getSelectedImage()}) {
        if (!image) continue;
        // A quick release can arrive during the 0.3 second press animation; stopping that first
        // keeps two actions from setting the same scale. Both images are animated, so they agree
        // when the item switches between them.
        image->stopActionByTag(kScaleActionTag);
        engine::Action* action = engine::EaseIn::create(engine::ScaleTo::create(duration, scale), 2.0f);
        action->setTag(kScaleActionTag);
        image->runAction(action);
    }
}

void mlMenuItem::selected() {
    MenuItemImage::selected();
    // runEvent comes first in the condition, so the event runs even with the scale effect off; the
    // animation plays only if runEvent returns false.
    if (!runEvent("selected") && scaleEffect_) scaleImages(0.8f, 0.3f);
    selectedObservers_.pushevent(this);
}

void mlMenuItem::unselected() {
    MenuItemImage::unselected();
    if (!runEvent("unselected") && scaleEffect_) scaleImages(1.0f, 0.2f);
    unselectedObservers_.pushevent(this);
}

void mlMenuItem::activate() {
    // The enabled check is made only here; a direct call to on_click skips it.
    if (isEnabled()) on_click(this);
}

void mlMenuItem::on_click(engine::Ref* sender) {
    // The callback, an event or an observer may drop the last other reference to the item.
    IntrusivePtr<mlMenuItem> hold(this);
    if (!sound_.empty()) AudioEngine::shared().playEffect(sound_);
    if (const Callback& callback = getCallback()) {
        if (callbackDelay_ <= 0) {
            // The callback may set a new callback on this item, which would destroy the stored
            // function while it runs; the local copy prevents that.
            Callback call = callback;
            call(sender);
        } else {
            // The action belongs to this item, so a counted reference to the item itself would
            // form a cycle until the action ends. Another sender is held until the delayed call;
            // for this item or a null sender, keep is null and the item is passed.
            IntrusivePtr<engine::Ref> keep(sender == this ? nullptr : sender);
            runAction(
                engine::Sequence::create({engine::DelayTime::create(callbackDelay_),
                                          engine::CallFunc::create([this, call = callback, sender, keep] {
                                              call(keep ? sender : this);
                                          })}));
        }
    }
    // Runs at once even when the callback is delayed, so with a delay the event and observers come
    // before the callback.
    runEvent("activated");
    clickObservers_.pushevent(this);
}
