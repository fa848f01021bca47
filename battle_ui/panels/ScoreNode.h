#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

class GameLayer;

// The battle's counter panel: waves, gold, crystals, health and the survival score (and the duel
// opponent's copies), kept up to date by observing the score counter and the board's waves.
class ScoreNode : public engine::Node, public NodeExt {
public:
    static ScoreNode* create(GameLayer* layer, const std::string& path);
    bool init(GameLayer* layer, const std::string& path);
    engine::Node* as_node_pointer() override { return this; }

    void displayName(const std::string& name, bool opponent);
    void setVisibleSurvivalScore(bool visible);

private:
    GameLayer* layer_ = nullptr;
};
