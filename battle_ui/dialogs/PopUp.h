#pragma once

#include <functional>
#include <string>

#include "app/services/LayerBlur.h"
#include "framework/nodes/LayerExt.h"

// A message window: its "close" button tells the callback (true), then the window closes.
class PopUp : public LayerExt, public LayerBlur {
public:
    using Closed = std::function<void(bool)>;

    // Null when the description's file is missing.
    static PopUp* create(const std::string& path, Closed closed = {});
    bool init(const std::string& path, Closed closed);
    // A pop-up whose description names it ("popup") is loaded by whoever builds it.
    using LayerExt::init;

    // "close"; other names go to the layer.
    Callback get_callback_by_description(const std::string& description) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) override;

    void close();

private:
    Closed closed_;
};
