#pragma once

#include <functional>
#include <string>

#include "app/services/LayerBlur.h"
#include "framework/nodes/LayerExt.h"

// The yes/no question window: built from a description whose buttons call "yes" or "no"; the
// answer goes to one callback. The back key closes it without an answer.
class DialogLayer : public LayerExt, public LayerBlur {
public:
    using Answer = std::function<void(bool yes)>;

    // Null when the description's file is missing.
    static DialogLayer* create(const std::string& path, Answer answer);
    // Built and pushed on the running scene when that is a SmartScene; null as create.
    static DialogLayer* createAndRun(const std::string& path, Answer answer);
    // A question whose yes opens the shop at (index, tab).
    static DialogLayer* showForShop(const std::string& path, int index, int tab);
    bool init(const std::string& path, Answer answer);
    // A description that names this type builds a dialog without an answer.
    using LayerExt::init;

    // "yes" and "no"; other names go to the layer.
    Callback get_callback_by_description(const std::string& description) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) override;

    void answer(bool yes);

private:
    Answer answer_;
};
