/*
 * Creates decoration sprites and replaces the action running on one whenever a new description
 * text is set.
 */
#include "battle_ui/layer/Decoration.h"

#include "framework/core/xmlLoader.h"

Decoration* Decoration::create() {
    auto node = make_intrusive<Decoration>();
    return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
}

void Decoration::setActionDescription(const std::string& text) {
    actionDescription_ = text;
    if (action_) stopAction(action_.get());
    action_ = nullptr;
    if (text.empty()) return;
    IntrusivePtr<engine::Action> parsed = xmlLoader::load_action(text);
    if (!parsed) return;
    // The clone that runs is kept, so the next call can stop exactly this action.
    action_ = parsed->clone();
    runAction(action_.get());
}
