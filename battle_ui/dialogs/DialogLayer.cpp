/*
 * Turns a description file into a question window and carries the pressed button back to a stored
 * function. showForShop() goes through createAndRun(), which builds the layer with create() and
 * init() and then pushes it. The "yes" and "no" callbacks both lead to answer(), which closes the
 * window first and calls the function last.
 */
#include "battle_ui/dialogs/DialogLayer.h"

#include "battle_ui/dialogs/ShopNotice.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/nodes/SmartScene.h"

DialogLayer* DialogLayer::create(const std::string& path, Answer answer) {
    auto layer = make_intrusive<DialogLayer>();
    return layer->init(path, std::move(answer)) ? engine::autoreleased(std::move(layer)) : nullptr;
}

DialogLayer* DialogLayer::createAndRun(const std::string& path, Answer answer) {
    DialogLayer* layer = create(path, std::move(answer));
    auto* scene = dynamic_cast<SmartScene*>(engine::Director::instance().getRunningScene());
    // Without a running SmartScene the layer is still returned but not pushed; it is autoreleased,
    // so a caller that wants it must keep it.
    if (layer && scene) scene->pushLayer(layer, true, false);
    return layer;
}

DialogLayer* DialogLayer::showForShop(const std::string& path, int index, int tab) {
    return createAndRun(path, [index, tab](bool yes) {
        if (yes) ShopNotice::openShop("the dialog's shop", index, tab);
    });
}

bool DialogLayer::init(const std::string& path, Answer answer) {
    // A question that shows nothing could not be answered.
    if (!LayerExt::init() || !engine::FileUtils::shared().exists(path)) return false;
    answer_ = std::move(answer);
    setDisapparanceOnBackButton(true);
    load(path);
    return true;
}

NodeExt::Callback DialogLayer::get_callback_by_description(const std::string& description) {
    if (description == "yes") return [this](engine::Ref*) { answer(true); };
    if (description == "no") return [this](engine::Ref*) { answer(false); };
    return LayerExt::get_callback_by_description(description);
}

void DialogLayer::answer(bool yes) {
    // The answer may drop the last outside reference (the scene's stack); the layer stays alive
    // until its callback has returned.
    IntrusivePtr<DialogLayer> self(this);
    Answer answer = answer_;
    // Yes takes the layer off its parent at once, so whatever the function opens comes after it is
    // gone; no leaves through disappearance().
    if (yes)
        removeFromParent();
    else
        disappearance();
    if (answer) answer(yes);
}

void DialogLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) {
    visitWithBlur(*this, renderer, [&] { LayerExt::visit(renderer, parent, dirty); });
}
