#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "engine/runtime/KeyboardListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "framework/core/NodeExt.h"

class SmartScene;

// A screen layer: runs its "appearance" list the first time it enters a scene and its
// "disappearance" list when it closes (without one it removes itself), closes on the back key
// when asked to, resolves the screens' callback commands, and can cover the scene with a
// blocking layer for a while.
class LayerExt : public engine::Layer, public NodeExt {
public:
    static LayerExt* create();
    bool init() override;
    engine::Node* as_node_pointer() override { return this; }
    // "close"/"disappearance", "runevent:<list>", "openurl:<config key>", "popscene",
    // "pushlayer:<description>"; anything else is empty.
    Callback get_callback_by_description(const std::string& description) override;
    // "dispatchbackbutton" = the back-button flag.
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;
    virtual void appearance();
    virtual void disappearance();
    void onEnter() override;

    // The layer's scene when it is a SmartScene, else null.
    SmartScene* getSmartScene() const;
    void setDisapparanceOnBackButton(bool enabled) { backButton_ = enabled; }
    bool isDisapparanceOnBackButton() const { return backButton_; }

    // A missing image gives a block layer without an icon.
    void initBlockLayer(const std::string& image);
    // Pushes the block layer as an exclusive group for duration seconds; does nothing before
    // initBlockLayer, outside a SmartScene, or while the block layer is already shown.
    void pushBlockLayer(bool showIcon, float duration);
    void popBlockLayer();
    LayerExt* getBlockLayer() const { return blockLayer_.get(); }
    engine::Sprite* getBlockIcon() const { return blockIcon_.get(); }

private:
    void listenToKeys();

    IntrusivePtr<LayerExt> blockLayer_;
    IntrusivePtr<engine::Sprite> blockIcon_;
    IntrusivePtr<engine::Action> spin_;
    bool firstEntry_ = true;
    bool backButton_ = false;
    IntrusivePtr<engine::KeyboardListener> keyboard_;
};
