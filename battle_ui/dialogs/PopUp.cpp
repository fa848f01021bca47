/*
 * Shows a message window from a description file and reports its closing through an optional
 * function. The "close" button leads to close(), which calls the function first and only then lets
 * the window disappear, the reverse of DialogLayer::answer().
 */
#include "battle_ui/dialogs/PopUp.h"

#include "engine/resources/FileUtils.h"

PopUp* PopUp::create(const std::string& path, Closed closed) {
    auto layer = make_intrusive<PopUp>();
    return layer->init(path, std::move(closed)) ? engine::autoreleased(std::move(layer)) : nullptr;
}

bool PopUp::init(const std::string& path, Closed closed) {
    if (!LayerExt::init() || !engine::FileUtils::shared().exists(path)) return false;
    closed_ = std::move(closed);
    setDisapparanceOnBackButton(true);
    load(path);
    return true;
}

NodeExt::Callback PopUp::get_callback_by_description(const std::string& description) {
    if (description == "close") return [this](engine::Ref*) { close(); };
    return LayerExt::get_callback_by_description(description);
}

void PopUp::close() {
    // Keeps the layer alive if the function drops the last outside reference, since
    // disappearance() still runs on it.
    IntrusivePtr<PopUp> self(this);
    if (closed_) closed_(true);
    disappearance();
}

void PopUp::visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) {
    visitWithBlur(*this, renderer, [&] { LayerExt::visit(renderer, parent, dirty); });
}
