#include "battle_ui/panels/ScoreNode.h"

ScoreNode* ScoreNode::create(GameLayer* layer, const std::string& path) {
    auto node = make_intrusive<ScoreNode>();
    return node->init(layer, path) ? engine::autoreleased(std::move(node)) : nullptr;
}

bool ScoreNode::init(GameLayer* layer, const std::string& path) {
    if (!engine::Node::init()) return false;
    layer_ = layer;
    return true;
}

void ScoreNode::displayName(const std::string&, bool) {}
void ScoreNode::setVisibleSurvivalScore(bool) {}
