#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/services/LayerBlur.h"
#include "engine/core/Geometry.h"
#include "framework/nodes/LayerExt.h"

class GameScene;

// What the coming level holds, shown from the deck selection: health, gold, waves, tower places
// and a grid of tiles of the creeps to come. Its "close" button and the back key close it.
class LevelSummaryLayer : public LayerExt, public LayerBlur {
public:
    static constexpr const char* kPath = "ini/gamescene/level_summary/layer.xml";
    static constexpr const char* kFolder = "ini/gamescene/level_summary/";

    // A null scene shows the description without the level's numbers.
    static LevelSummaryLayer* create(GameScene* scene);
    bool init(GameScene* scene);
    // A description that names this type builds a summary without a level.
    using LayerExt::init;

    // "close"; others go to the layer.
    Callback get_callback_by_description(const std::string& description) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) override;

    // The tile of one creep kind: its own description in the folder, else "creep_tile.xml".
    IntrusivePtr<engine::Node> createCreepIconNode(const std::string& name, int count);
    // The kinds in name order, lines centred on the position; tiles are as large as their nodes.
    void addCreepTilesLineByLine(engine::Vec2 position, int lines, const std::map<std::string, int>& creeps);
    // How many tiles each line holds for count kinds on lines lines (below 1 counts as 1).
    static std::vector<int> lineCapacities(int count, int lines);
    void close();

private:
    void showNumbers();

    GameScene* scene_ = nullptr;
};
