#pragma once

namespace engine {
class Node;
}
class GameBoard;

// The board of a unit, or of the battle layer a node is or belongs to; null outside a battle.
GameBoard* boardOfNode(engine::Node* node);
