/*
 * Gives a layer an entrance, an exit, back-key handling, callbacks built from text descriptions
 * and a temporary blocking layer. The first onEnter runs the "appearance" event; closing, whether
 * by the back key or a "close" callback, goes through disappearance. The blocking layer is built
 * once by initBlockLayer and can then be pushed and popped repeatedly, because the member pointer
 * keeps it between uses.
 */
#include "framework/nodes/LayerExt.h"

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/Config.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "framework/core/loader_services.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/SmartScene.h"

LayerExt* LayerExt::create() {
    auto layer = make_intrusive<LayerExt>();
    return layer->init() ? engine::autoreleased(std::move(layer)) : nullptr;
}

bool LayerExt::init() {
    if (!engine::Layer::init() || !NodeExt::init()) return false;
    keyboard_ = engine::KeyboardListener::create();
    keyboard_->onKeyReleased = [this](engine::KeyCode key) {
        // The flag is read on each key release, so setting the property after init takes effect
        // without touching the listener.
        if (backButton_ && key == engine::KeyCode::Back) disappearance();
    };
    listenToKeys();
    return true;
}

// Removing a node with clean-up drops its listeners; a layer pushed again listens again.
void LayerExt::listenToKeys() {
    if (!keyboard_->isRegistered())
        engine::Director::instance().getInputDispatcher().addListenerWithSceneGraphPriority(keyboard_.get(),
                                                                                            this);
}

void LayerExt::onEnter() {
    listenToKeys();
    engine::Layer::onEnter();
    // A layer that leaves the scene and is pushed again does not repeat its entrance.
    if (!firstEntry_) return;
    firstEntry_ = false;
    appearance();
}

void LayerExt::appearance() {
    runEvent("appearance");
}

void LayerExt::disappearance() {
    // When runEvent returns true the removal is left to that event; RemoveSelf is only the
    // default.
    if (!runEvent("disappearance")) runAction(engine::RemoveSelf::create());
}

NodeExt::Callback LayerExt::get_callback_by_description(const std::string& description) {
    // Returns a copy, so the callbacks own their text after the description is gone:
    // "runevent:show" yields a callback that runs "show".
    auto tail = [&](std::string_view prefix) { return description.substr(prefix.size()); };
    if (description == "close" || description == "disappearance")
        return [this](engine::Ref*) { disappearance(); };
    if (description.starts_with("runevent:"))
        return [this, name = tail("runevent:")](engine::Ref*) { runEvent(name); };
    if (description.starts_with("openurl:"))
        return [url = Config::shared().get(tail("openurl:"))](engine::Ref*) { openUrl(url); };
    if (description == "popscene") return [](engine::Ref*) { engine::Director::instance().popScene(); };
    if (description.starts_with("pushlayer:")) {
        return [this, path = tail("pushlayer:")](engine::Ref*) {
            // Loaded anew on each call. If loading fails or this layer is not in a SmartScene,
            // nothing is pushed.
            IntrusivePtr<LayerExt> layer = xmlLoader::load_node<LayerExt>(path);
            SmartScene* scene = getSmartScene();
            if (layer && scene) scene->pushLayer(layer.get(), true, false);
        };
    }
    // An empty callback tells the caller that the description was not recognised.
    return {};
}

bool LayerExt::setProperty(const std::string& name, const std::string& value) {
    if (name != "dispatchbackbutton") return NodeExt::setProperty(name, value);
    // The by-name path hands values over as written.
    backButton_ = strToBool(Macros::parse(value));
    return true;
}

SmartScene* LayerExt::getSmartScene() const {
    return dynamic_cast<SmartScene*>(getScene());
}

void LayerExt::initBlockLayer(const std::string& image) {
    blockIcon_ = createImageSprite(image);
    blockLayer_ = LayerExt::create();
    if (blockIcon_) {
        engine::Size design = engine::Director::instance().getDesignSize();
        blockIcon_->setPosition(design.width / 2, design.height / 2);
        blockLayer_->addChild(blockIcon_.get());
    }
    // Kept as a pattern for one full turn per second; each push runs a clone, since an action
    // instance keeps the state of its own run.
    spin_ = engine::RepeatForever::create(engine::RotateBy::create(1, 360));
}

void LayerExt::pushBlockLayer(bool showIcon, float duration) {
    // Does nothing before initBlockLayer. A second push while the layer is shown is ignored and
    // does not extend the first duration.
    if (!blockLayer_ || blockLayer_->getParent()) return;
    SmartScene* scene = getSmartScene();
    if (!scene) return;
    if (blockIcon_) {
        blockIcon_->setVisible(showIcon);
        if (showIcon) blockIcon_->runAction(spin_->clone());
    }
    scene->pushLayer(blockLayer_.get(), true, false);
    // Limits the block to the given duration if popBlockLayer is not called first.
    blockLayer_->runAction(
        engine::Sequence::create({engine::DelayTime::create(duration), engine::RemoveSelf::create()}));
}

void LayerExt::popBlockLayer() {
    // The parent check makes a pop after the timed removal do nothing.
    if (blockLayer_ && blockLayer_->getParent()) blockLayer_->removeFromParent();
}
