/*
 * Helpers shared by battle events to load an action from text and to play it at a point of the
 * battle layer.
 */
#include "battle/events/EventMarks.h"

#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "engine/scene/Sprite.h"
#include "framework/core/xmlLoader.h"

void placeMark(GameBoard* board, engine::Action* action, const engine::Vec2& at, int zOrder) {
    IGameLayer* layer = board ? board->getGameLayer() : nullptr;
    engine::Node* objects = layer ? layer->getObjectsNode() : nullptr;
    if (!action || !objects) return;
    engine::Sprite* mark = engine::Sprite::create();
    objects->addChild(mark, zOrder);
    // Each mark runs its own copy, since one event may place several marks with the same action.
    mark->runAction(action->clone());
    mark->setPosition(at);
}

IntrusivePtr<engine::Action> actionOf(const std::string& text) {
    return text.empty() ? nullptr : xmlLoader::load_action(text);
}
