#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "app/core/IntrusivePtr.h"
#include "app/core/ObServer.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "framework/core/IMenuItem.h"
#include "framework/core/IObject.h"
#include "framework/core/NodeExt.h"

// The button of every screen: three images named through the image service, a text shown on each
// image, a press animation, a click sound, a callback that may wait, and the event lists
// "selected", "unselected" and "activated".
class mlMenuItem : public engine::MenuItemImage, public NodeExt, public IMenuItem {
public:
    using Callback = engine::MenuItem::Callback;
    using Observer = std::function<void(mlMenuItem* item)>;
    using Observers = ObServer<mlMenuItem, Observer>;
    // The press animation's action tag on the images.
    static constexpr int kScaleActionTag = 291;
    static constexpr const char* kDefaultSound = "##sound_button##";
    // The text size when no system font size is set.
    static constexpr float kDefaultFontSize = 24;

    static mlMenuItem* create();
    static mlMenuItem* create(const std::string& normal, const std::string& selected = "",
                              const std::string& disabled = "", Callback callback = {});
    bool init() override;
    engine::Node* as_node_pointer() override { return this; }

    // Empty names are skipped; a name that names no image keeps the current one (the lookup logs it).
    void setImageNormal(const std::string& name);
    void setImageSelected(const std::string& name);
    void setImageDisabled(const std::string& name);
    const std::string& getImageNormal() const { return imageNames_[0]; }
    const std::string& getImageSelected() const { return imageNames_[1]; }
    const std::string& getImageDisabled() const { return imageNames_[2]; }
    // Images stay centred in the item, at half the normal image's size.
    void setNormalImage(engine::Node* image) override;
    void setSelectedImage(engine::Node* image) override;
    void setDisabledImage(engine::Node* image) override;

    void setText(const std::string& text) override;
    void setFont(const std::string& font) override;
    void setTtfFontName(const std::string& font) override;
    void setSystemFontName(const std::string& font);
    void setSystemFontSize(int size) override;
    void setSound(const std::string& sound) override { sound_ = sound; }
    void setUseScaleEffect(bool enabled) override { scaleEffect_ = enabled; }
    const std::string& getText() const { return text_; }
    const std::string& getSound() const { return sound_; }
    bool isUseScaleEffect() const { return scaleEffect_; }
    // Seconds between the click and the callback; 0 calls it at once.
    void setCallbackDelay(float seconds) { callbackDelay_ = seconds; }
    float getCallbackDelay() const { return callbackDelay_; }
    // 0 normal, 1 selected, 2 disabled; null when that image has no text.
    engine::Label* getLabel(int image) const { return labels_[image].get(); }

    void selected() override;
    void unselected() override;
    // A click of an enabled item.
    void activate() override;
    virtual void on_click(engine::Ref* sender);

    Observers& observerSelected() { return selectedObservers_; }
    Observers& observerUnselected() { return unselectedObservers_; }
    Observers& observerOnClick() { return clickObservers_; }

private:
    void scaleImages(float scale, float duration);
    void placeImages();
    void rebuildLabels();
    engine::Label* makeLabel() const;

    std::string imageNames_[3];
    std::string text_;
    std::string font_;
    std::string ttfFont_;
    std::string systemFont_;
    int systemFontSize_ = -1;
    std::string sound_ = kDefaultSound;
    bool scaleEffect_ = true;
    float callbackDelay_ = 0;
    IntrusivePtr<engine::Label> labels_[3];
    Observers selectedObservers_;
    Observers unselectedObservers_;
    Observers clickObservers_;
};

template <>
struct BuiltByCreate<mlMenuItem> : std::true_type {};
