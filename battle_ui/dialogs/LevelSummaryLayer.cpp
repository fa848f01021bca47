/*
 * Fills the level summary from the battle scene and lays out the tiles of the coming creeps.
 * init() loads the description, then showNumbers() reads the board, the score counter and the
 * tower places, writes them into labels and passes the creep counts to addCreepTilesLineByLine().
 * That method gets the line sizes from lineCapacities() and each tile from createCreepIconNode(),
 * which passes name and count to the tile through the shared Macros.
 */
#include "battle_ui/dialogs/LevelSummaryLayer.h"

#include <algorithm>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/scene/GameScene.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "framework/core/xmlLoader.h"

namespace {

// A point, or "frame:XxY" as parts of the design size, as a description's "pos" reads it.
engine::Vec2 screenPoint(const std::string& text) {
    // With a design size of 1000 by 600, "frame:0.5x0.5" gives (500, 300); text without the prefix
    // is taken as plain coordinates.
    constexpr std::string_view kFrame = "frame:";
    if (!text.starts_with(kFrame)) return strTo<engine::Vec2>(text);
    engine::Vec2 part = strTo<engine::Vec2>(std::string_view(text).substr(kFrame.size()));
    engine::Size design = engine::Director::instance().getDesignSize();
    return {part.x * design.width, part.y * design.height};
}

}  // namespace

LevelSummaryLayer* LevelSummaryLayer::create(GameScene* scene) {
    auto layer = make_intrusive<LevelSummaryLayer>();
    return layer->init(scene) ? engine::autoreleased(std::move(layer)) : nullptr;
}

bool LevelSummaryLayer::init(GameScene* scene) {
    if (!LayerExt::init()) return false;
    setDisapparanceOnBackButton(true);
    scene_ = scene;
    // Loading comes before showNumbers(), which looks its labels up among the children that the
    // description builds.
    load(kPath);
    if (scene_) showNumbers();
    return true;
}

void LevelSummaryLayer::showNumbers() {
    // A missing game layer or board is allowed: waves and places then stay 0 and there are no
    // creep tiles, while health and gold still come from the counter.
    GameLayer* layer = scene_->getGameLayer();
    GameBoard* board = layer ? layer->getGameBoard() : nullptr;
    ScoreCounter& counter = ScoreCounter::shared();
    std::map<std::string, int> creeps;
    int waves = 0;
    if (board) {
        creeps = board->getWaveGenerator().getCreepsRemained();
        waves = int(board->getWaveGenerator().getWavesCount());
    }
    int places = layer ? int(layer->getTowerPlaceNodes().size()) : 0;
    const ParamCollection& params = getParamCollection();
    // The description chooses which numbers appear: a parameter that is empty, or whose path leads
    // to no label, is skipped.
    auto show = [&](const char* parameter, int value) {
        std::string path = params.get(parameter);
        if (path.empty()) return;
        if (auto* label = dynamic_cast<engine::Label*>(getChildByPath(path))) label->setString(toStr(value));
    };
    show("path_label_health", counter.getMoney(ScoreCounter::kHealth));
    show("path_label_gears", counter.getMoney(ScoreCounter::kGold));
    show("path_label_waves", waves);
    show("path_label_tower_places", places);
    addCreepTilesLineByLine(screenPoint(params.get("creeps_pos")),
                            strTo<int>(params.get("creeps_lines", "1")), creeps);
}

std::vector<int> LevelSummaryLayer::lineCapacities(int count, int lines) {
    lines = std::max(lines, 1);
    // The last line gets the rounded-down share and the earlier ones divide the rest. For 8 kinds
    // on 3 lines, perLine is 2 and early is (8 - 2) / 2 = 3, which gives 3, 3, 2.
    int perLine = count / lines;
    int early = lines >= 2 ? (count - perLine) / (lines - 1) : perLine;
    std::vector<int> capacities;
    // Fewer kinds than lines would give empty lines for ever: every line holds at least one.
    for (int placed = 0, line = 0; placed < count; ++line) {
        int capacity = std::max(line < lines - 1 ? early : perLine, 1);
        // Cutting to what is left makes the capacities add up to count; addCreepTilesLineByLine()
        // relies on this to keep its map iterator from passing the end.
        capacity = std::min(capacity, count - placed);
        capacities.push_back(capacity);
        placed += capacity;
    }
    return capacities;
}

void LevelSummaryLayer::addCreepTilesLineByLine(engine::Vec2 position, int lines,
                                                const std::map<std::string, int>& creeps) {
    lines = std::max(lines, 1);
    std::vector<int> capacities = lineCapacities(int(creeps.size()), lines);
    auto creep = creeps.begin();
    for (std::size_t line = 0; line < capacities.size(); ++line) {
        int filled = capacities[line];
        for (int column = 0; column < filled; ++column, ++creep) {
            IntrusivePtr<engine::Node> tile = createCreepIconNode(creep->first, creep->second);
            // A tile that fails to load leaves its place empty; the loop still moves on to the
            // next column and kind.
            if (!tile) continue;
            engine::Size size = tile->getContentSize();
            // Offsets are counted from the middle of the line: three tiles 100 wide stand at -100,
            // 0 and 100 from position.x. Lines run downwards, so two lines of height 80 stand at
            // +40 and -40.
            tile->setPosition(position.x + size.width * (float(column) - float(filled - 1) / 2),
                              position.y - size.height * (float(line) - float(lines - 1) / 2));
            addChild(tile.get());
        }
    }
    // createCreepIconNode() leaves both macros set, so they are erased after the last tile to keep
    // them out of descriptions loaded later. Another caller of that method has to do the same.
    Macros::erase("creep_name");
    Macros::erase("creep_count");
}

IntrusivePtr<engine::Node> LevelSummaryLayer::createCreepIconNode(const std::string& name, int count) {
    // The macros have to be set before load_node() so that the tile's description can use them.
    Macros::set("creep_name", name);
    Macros::set("creep_count", toStr(count));
    std::string own = std::string(kFolder) + name + ".xml";
    return xmlLoader::load_node(
        engine::FileUtils::shared().exists(own) ? own : std::string(kFolder) + "creep_tile.xml");
}

NodeExt::Callback LevelSummaryLayer::get_callback_by_description(const std::string& description) {
    if (description == "close") return [this](engine::Ref*) { close(); };
    return LayerExt::get_callback_by_description(description);
}

void LevelSummaryLayer::close() {
    // Removal may drop the last reference, and scene_ is still read after it.
    IntrusivePtr<LevelSummaryLayer> self(this);
    removeFromParent();
    if (scene_) scene_->nextTutorial();
}

void LevelSummaryLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parent, bool dirty) {
    visitWithBlur(*this, renderer, [&] { LayerExt::visit(renderer, parent, dirty); });
}
