/*
 * Climbs from a node through its parents until a unit or a battle layer yields a board.
 */
#include "battle/events/BoardOfNode.h"

#include "battle/board/IGameLayer.h"
#include "battle/units/Unit.h"

GameBoard* boardOfNode(engine::Node* node) {
    for (engine::Node* at = node; at; at = at->getParent()) {
        // A unit ends the climb even when its board is null, whereas a layer without a board lets
        // it go on.
        if (auto* unit = dynamic_cast<Unit*>(at)) return unit->getGameBoard();
        if (auto* layer = dynamic_cast<IGameLayer*>(at))
            if (GameBoard* board = layer->getGameBoard()) return board;
    }
    return nullptr;
}
