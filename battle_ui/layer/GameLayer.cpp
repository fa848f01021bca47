/*
 * Connects a battle's board with its picture: the scrolling map, decorations, units, tower places,
 * selection, route drawing and the end of the game. init builds the scroller and the object node,
 * loadLevel fills them from the level's XML, and onLoadFinished starts the board. Once startGame
 * has scheduled update, each frame moves the opening camera flight and advances the board.
 * Selection runs through selectUnit, which keeps selectedUnit_, the tower menu and route drawing
 * in step. The interface may be absent, so calls to it are guarded, and clear cuts the ties to the
 * scheduler, the gold observer and the board.
 */
#include "battle_ui/layer/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "app/core/conversions.h"
#include "app/services/AudioEngine.h"
#include "app/services/Config.h"
#include "app/services/ImageManager.h"
#include "app/services/UserData.h"
#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/Hero.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitRobot.h"
#include "battle/units/UnitType.h"
#include "battle_ui/effects/Highlighter.h"
#include "battle_ui/effects/ShootsEffects.h"
#include "battle_ui/interface/GameInterface.h"
#include "battle_ui/interface/WaveIcon.h"
#include "battle_ui/layer/Decoration.h"
#include "battle_ui/layer/MapDrawOrder.h"
#include "battle_ui/places/MenuTowerUpgrade.h"
#include "battle_ui/places/TowerPlace.h"
#include "battle_ui/places/TowerPreview.h"
#include "battle_ui/scene/GameScene.h"
#include "battle_ui/windows/LevelStatisticLayer.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Easing.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/Timeline.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/Scroller.h"
#include "framework/menus/mlMenuItem.h"

namespace {

// The camera rests this long at the flight's start before it moves for kFlightDuration, so the
// interface's onStartGame comes 2.5 seconds after the flight is set up.
constexpr float kFlightWait = 1.0f;
constexpr float kFlightDuration = 1.5f;
// Seconds from the end of the game to the statistics window. update stays scheduled during them,
// so the battle goes on moving behind the result.
constexpr float kFinishDelay = 1.5f;
// The longest step given to the board: a frame of 0.04 s is split into two steps of 1/60 s and a
// rest of about 0.007 s.
constexpr float kMaxBoardStep = 1.f / 60;
// The menu is a child of the scroller, where the whole object node sits at 1, so this puts it
// above every unit and decoration.
constexpr int kTowerMenuZ = 999;
constexpr float kRouteWidth = 30;
constexpr float kPlacePointRadius = 55;
// Given to Highlighter::clear before roads or places are marked; kTransparent is given when the
// marking ends.
const engine::Color4F kHighlightShade{1, 0, 0, 0.5f};
const engine::Color4F kTransparent{0, 0, 0, 0};
const engine::Color3B kGreen{0, 255, 0};

engine::Scheduler& scheduler() {
    return engine::Director::instance().getScheduler();
}

// A quotient that a zero or missing size cannot turn into infinity.
float ratioOrOne(float a, float b) {
    return b > 0 && a > 0 ? a / b : 1.f;
}

}  // namespace

GameLayer* GameLayer::create(GameScene* scene, GameBoard* board) {
    auto layer = make_intrusive<GameLayer>();
    return layer->init(scene, board) ? engine::autoreleased(std::move(layer)) : nullptr;
}

bool GameLayer::init(GameScene* scene, GameBoard* board) {
    if (!LayerExt::init()) return false;
    scene_ = scene;
    board_ = board;
    setName("gamelayer");
    engine::Size visible = engine::Director::instance().getVisibleSize();
    engine::Size map = strTo<engine::Size>(Config::shared().get("levelMapSize"));
    Scroller* scroller = Scroller::create();
    scroller->setName("mainlayer");
    scroller->setVisibled(visible);
    scroller->enableScroller(Config::shared().get<bool>("scrollerEnabled"));
    addChild(scroller);
    scroller_ = scroller;
    scroller_->setContent(map);
    scroller_->setAnchorPoint({0, 0});
    // The larger ratio makes the map cover the screen in both directions: a 2000x1250 map on a
    // 1000x500 screen gives 0.5 and 0.4, so 0.5 is used and the map measures 1000x625. loadLevel
    // repeats this with the size of the real background.
    scroller_->setScrollScale(
        std::max(ratioOrOne(visible.width, map.width), ratioOrOne(visible.height, map.height)));
    engine::Node* objects = engine::Node::create();
    objects->setName("objects");
    objects->setSortScope(true);
    scroller_->addChild(objects, 1);
    objects_ = objects;
    // The observer is registered under this layer's unique id and captures a raw this, so it has
    // to be removed under the same id before the layer is gone; clear and the destructor both do
    // so.
    ScoreCounter::shared().observer(ScoreCounter::kGold).add(int(uniqueId()), [this](int value) {
        onScoreCollect(ScoreCounter::kGold, value);
    });
    NodeExt::load(kFolder, kFile);
    runEvent("oncreate");
    // Created here without a parent; loadLevel puts it into the scroller.
    highlighter_ = Highlighter::create(1.0f);
    return true;
}

void GameLayer::setInterface(GameInterface* interface) {
    interface_ = interface;
}

// The bonus falls evenly from the maximum to 0 as the ring fills: 50 after 5 of 20 seconds gives
// 50 * 0.75 = 37.5, cut to 37. A total of practically zero gives no bonus, which also avoids the
// division, and an elapsed time past the total gives 0.
int GameLayer::startWaveBonus(int maximum, float elapsed, float total) {
    if (total <= 0.001f) return 0;
    float ratio = std::clamp(elapsed / total, 0.f, 1.f);
    return int(float(maximum) * (1 - ratio));
}

// --- Loading

void GameLayer::loadLevel(int index, pugi::xml_node root) {
    std::string file = root.attribute("bg").as_string();
    // Level indices start at 0 and picture names at 1, so level 0 falls back to map1.jpg.
    if (file.empty()) file = "images/maps/map" + std::to_string(index + 1) + ".jpg";
    if (pugi::xml_node description = root.child("background"))
        background_ = xmlLoader::load_node(description);
    else
        background_ = ImageManager::shared().sprite(file);
    engine::Size mapSize = strTo<engine::Size>(root.attribute("size").as_string());
    if (!background_) {
        // Without its picture the map is still played, on an empty node of the map's size.
        background_ = engine::Node::create();
        engine::Size fallback = mapSize.width > 0 && mapSize.height > 0
                                    ? mapSize
                                    : strTo<engine::Size>(Config::shared().get("levelMapSize"));
        background_->setContentSize(fallback);
    }
    background_->setAnchorPoint({0, 0});
    scroller_->addChild(background_.get(), -1);
    // The final order inside the scroller is the background at -9, the highlighter at 0 and the
    // objects at 1, so marked roads lie on the ground but under the units.
    background_->setLocalZOrder(-9);
    if (highlighter_ && !highlighter_->getParent()) scroller_->addChild(highlighter_.get(), 0);

    engine::Size visible = engine::Director::instance().getVisibleSize();
    engine::Size size = background_->getContentSize();
    // The playing area follows the level's "size" when both sides are positive, while the scroller
    // always uses the size of the background node.
    areaSize_ = mapSize.width > 0 && mapSize.height > 0 ? mapSize : size;
    scroller_->setContent(size);
    scroller_->setMaxScale(1.5f);
    scroller_->setScaleLower(1.5f);
    scroller_->setScrollScale(
        std::max(ratioOrOne(visible.width, size.width), ratioOrOne(visible.height, size.height)));
    if (Config::shared().get<bool>("scrollerEnabled")) scroller_->setScrollScale(0);

    for (pugi::xml_node element : root.child("decorations").children()) {
        if (element.type() != pugi::node_element) continue;
        if (engine::Node* decoration = createDecorFromXmlNode(element)) {
            // The order is read before addObject, which replaces it with one made from the y
            // coordinate. A decoration with z 5 at y 300 goes in at -300 and is then set back to
            // 5.
            int z = decoration->getLocalZOrder();
            addObject(decoration, z);
            if (z != 0) decoration->setLocalZOrder(z);
        }
    }
    for (pugi::xml_node element : root.child("animations").children()) {
        if (element.type() != pugi::node_element) continue;
        // Animations go straight into the scroller, not into the object node, so their z counts
        // against the background, highlighter and object node as wholes, and getDecorations does
        // not see them.
        if (engine::Node* animation = createAnimationFromXmlNode(element, {}))
            scroller_->addChild(animation, animation->getLocalZOrder());
    }

    // Every mode other than normal, survival included, reads the "hard" element. A level without
    // the wanted element is read from its root.
    pugi::xml_node modeElement = root.child(board_->getMode() == GameMode::normal ? "normal" : "hard");
    if (!modeElement) modeElement = root;
    // The cooldown reaches the interface only if setInterface was called before the level is
    // loaded.
    if (interface_ && !interface_->getIsOnlyScroll())
        interface_->setWaveCooldown(modeElement.attribute("wave_cooldown").as_float(20.0f));

    pugi::xml_document params;
    // If the file is missing or cannot be parsed, startWaveBonus_ keeps the value it had.
    std::string text = engine::FileUtils::shared().readText(kGameParamsFile);
    if (!text.empty() && params.load_buffer(text.data(), text.size()))
        for (pugi::xml_node entry : params.document_element().first_child().children())
            if (std::string_view(entry.attribute("name").as_string()) == "max_score_for_start_wave")
                startWaveBonus_ = entry.attribute("value").as_int(0);
}

engine::Size GameLayer::getAreaSize() const {
    return areaSize_;
}

// The board starts the game once the level is fully loaded (its places and units too).
void GameLayer::onLoadFinished() {
    // A repeated call does nothing once the board has started.
    if (board_ && !board_->isGameStarted()) board_->startGame();
}

// The element's name is the decoration's type and picks the XML file with its look. An unknown
// type is logged and gives null, which loadLevel skips, so the rest of the level still loads.
engine::Node* GameLayer::createDecorFromXmlNode(const pugi::xml_node& node) {
    std::string type = node.name();
    pugi::xml_document document;
    std::string text = engine::FileUtils::shared().readText("ini/maps/animations/" + type + ".xml");
    if (text.empty() || !document.load_buffer(text.data(), text.size())) {
        engine::Log::format("gamelayer", "no decoration of type [%s]", type.c_str());
        return nullptr;
    }
    Decoration* decoration = Decoration::create();
    xmlLoader::load(decoration, document.document_element().first_child());
    // The level's values are applied after the type's file was loaded, so they win over a position
    // or name set there.
    engine::Vec2 position{node.attribute("x").as_float(0), node.attribute("y").as_float(0)};
    float z = node.attribute("z").as_float(0);
    decoration->setName(type);
    decoration->setPosition(position);
    decoration->setStartPosition(position);
    // Without a z of its own, a decoration is ordered by height on the map: y 100 gives -100 and y
    // 300 gives -300, so the one lower on the screen is drawn in front.
    decoration->setLocalZOrder(z != 0 ? int(z) : -int(position.y));
    decoration->setActionDescription(node.attribute("action").as_string());
    return decoration;
}

// Decorations are named after their type, so this finds every one of a type; the cast leaves out
// other objects with the same name. The pointers are not owning and hold only while the nodes stay
// in the object node.
std::vector<engine::Node*> GameLayer::getDecorations(const std::string& name) const {
    std::vector<engine::Node*> found;
    for (const auto& held : objects_->getChildren()) {
        engine::Node* child = held.get();
        if (child->getName() == name && dynamic_cast<Decoration*>(child)) found.push_back(child);
    }
    return found;
}

// The callback runs at the timeline's last frame, or as an action of its own if the scene has no
// timeline. If the node cannot be created, null is returned and the callback is not run.
engine::Node* GameLayer::createAnimationFromXmlNode(const pugi::xml_node& node,
                                                    std::function<void()> callback) {
    std::string path = node.attribute("scene").as_string();
    bool loop = node.attribute("loop").as_bool(false);
    engine::Vec2 scale = strTo<engine::Vec2>(node.attribute("scale").as_string("1x1"));
    int z = node.attribute("z").as_int(0);
    engine::StudioLoader& studio = engine::StudioLoader::instance();
    engine::Node* animation = studio.createNode(path);
    if (!animation) {
        engine::Log::format("gamelayer", "no animation in [%s]", path.c_str());
        return nullptr;
    }
    engine::Timeline* timeline = studio.createTimeline(path);
    engine::Size visible = engine::Director::instance().getVisibleSize();
    // The caller adds it to the map: the screen's centre in the map's units.
    float mapScale = scroller_->getScrollScale() > 0 ? scroller_->getScrollScale() : 1.f;
    engine::Vec2 centre{visible.width / 2, visible.height / 2};
    // Undoes the scroller's shift and scale. With a 1000x600 screen, a scroll position of (-100,
    // 0) and a scale of 0.5, the centre (500, 300) becomes (1200, 600) on the map.
    animation->setPosition((centre - scroller_->getScrollPosition()) * (1 / mapScale));
    animation->setScaleX(scale.x);
    animation->setScaleY(scale.y);
    animation->setLocalZOrder(z);
    if (timeline) {
        if (callback) timeline->setLastFrameCallback(std::move(callback));
        animation->runAction(timeline);
        timeline->playFromFrame(0, loop);
    } else if (callback) {
        animation->runAction(engine::CallFunc::create(std::move(callback)));
    }
    return animation;
}

// --- The course of the game

void GameLayer::startGame() {
    AudioEngine::shared().playEffect("##sound_dir##game_start##sound_ext##");
    if (interface_) interface_->setEnabled(true);
    // From here until openStatisticWindow or clear unschedules it, update drives both the camera
    // flight and the board.
    scheduleUpdate();
    startedWaves_ = 0;
}

void GameLayer::update(float dt) {
    if (cameraFlying_) {
        flightTime_ += dt;
        // The clamp holds t at 0 during the wait and at 1 after the end: a flight time of 1.75
        // gives (1.75 - 1) / 1.5 = 0.5.
        float t = std::clamp((flightTime_ - kFlightWait) / kFlightDuration, 0.f, 1.f);
        float eased = engine::easing::powerInOut(t, 2);
        scroller_->setScrollPosition(flight_.start + (flight_.target - flight_.start) * eased);
        if (flightTime_ >= kFlightWait + kFlightDuration) {
            // The flag is cleared first, so the interface is told of the start only once per
            // flight.
            cameraFlying_ = false;
            if (interface_) interface_->onStartGame();
        }
    }
    // A fast time scale gives long frames; the board keeps its accuracy in steps no longer than
    // a frame at normal speed.
    for (float left = dt; board_ && left > 0; left -= kMaxBoardStep)
        board_->update(std::min(left, kMaxBoardStep));
}

// Chooses a flight along the axis on which the scaled map exceeds the screen more, from the far
// side to the side where the first route begins. It returns false when there is no route point or
// no background. A 1500x600 map on a 1000x600 screen moves along x; a route start at a scaled x of
// 1200 lies past the middle (500), so the target is 1000 - 1500 = -500 and the start is 0.
bool GameLayer::computeFlight(Flight& flight) const {
    const std::vector<TripleRoute>& routes = board_->getCreepsRoutes();
    if (routes.empty() || routes.front().main.empty() || !background_) return false;
    engine::Vec2 point = routes.front().main.front();
    engine::Size visible = engine::Director::instance().getVisibleSize();
    float W = visible.width, H = visible.height;
    float scale = scroller_->getScrollScale() * getScaleX();
    float w = background_->getContentSize().width * scale;
    float h = background_->getContentSize().height * scale;
    flight.start = flight.target = scroller_->getScrollPosition();
    // With no usable screen size, start and target stay at the current position. The flight then
    // runs its time without moving, and the interface still gets its start.
    if (W <= 0 || H <= 0) return true;
    if (h / H < w / W) {
        flight.target.x = point.x * scroller_->getScrollScale() > W / 2 ? W - w : 0;
        flight.start.x = flight.target.x == 0 ? W - w : 0;
    } else {
        flight.target.y = point.y * scroller_->getScrollScale() > H / 2 ? H - h : 0;
        flight.start.y = flight.target.y == 0 ? H - h : 0;
    }
    // A map lower than the screen is held at the top edge throughout: a height of 500 on a 600
    // screen puts both ends at y 100.
    if (h < H) flight.target.y = flight.start.y = H - h;
    return true;
}

void GameLayer::onFirstWave() {
    flyCameraAboveMap();
}

void GameLayer::flyCameraAboveMap() {
    // A map without a route to look at starts at once.
    if (!computeFlight(flight_)) {
        if (interface_) interface_->onStartGame();
        return;
    }
    // The map jumps to the flight's start at once; update does the waiting and the moving from
    // there.
    scroller_->setScrollPosition(flight_.start);
    flightTime_ = 0;
    cameraFlying_ = true;
}

void GameLayer::startWave(WaveIcon* icon, float elapsed, float total) {
    // The calls below reach the board, the interface and score observers; the reference keeps the
    // layer alive until its last field is written.
    IntrusivePtr<GameLayer> hold(this);
    int bonus = startWaveBonus(startWaveBonus_, elapsed, total);
    // A total of zero means a start without a running ring: it brings no gold and is not counted,
    // but the waves still resume. Without an icon the gold is left out too, while the counters go
    // on.
    if (total > 0.001f) {
        if (bonus > 0 && icon) {
            ScoreCounter::shared().addMoney(ScoreCounter::kGold, bonus, false);
            showGoldFly(bonus, icon->getIcon() ? icon->getIcon()->getPosition() : icon->getPosition());
        }
        UserData& data = UserData::shared();
        data.achievementCounter("cew", 1);
        ++startedWaves_;
        // True when the counted starts reach the generator's number of waves, so starts with a
        // zero total do not add towards it.
        if (startedWaves_ == int(board_->getWaveGenerator().getWavesCount()))
            data.achievementCounter("caw", 1);
    }
    board_->resumeWaves();
    // Follows the gold effect, which still reads the icon's position.
    if (interface_ && !interface_->getIsOnlyScroll()) interface_->removeIconsForWave();
    AudioEngine::shared().playMusic("##music_gamebattle##", true);
    // onEnter reads this to choose between battle and peace music when the layer comes back.
    wavesStarted_ = true;
}

void GameLayer::showGoldFly(int bonus, engine::Vec2 position) {
    if (!interface_ || interface_->getIsOnlyScroll()) return;
    // Macros are shared by all XML loading, so they are set just before this file is read and
    // erased right after it, to keep the values out of later loads.
    Macros::set("scores", std::to_string(bonus));
    Macros::set("position", toStr(position));
    IntrusivePtr<engine::Node> fly = xmlLoader::load_node("ini/gamescene/gearforwave.xml");
    Macros::erase("scores");
    Macros::erase("position");
    if (fly) interface_->addChild(fly.get(), 101);
}

bool GameLayer::createIconForWave(engine::Vec2 point, const WaveInfo& wave, unsigned routeType,
                                  float duration) {
    return interface_ && interface_->createIconForWave(point, wave, routeType, duration);
}

void GameLayer::removeIconsForWave() {
    if (interface_) interface_->removeIconsForWave();
}

void GameLayer::onStartWave(const WaveInfo& wave) {
    if (interface_) interface_->onStartWave(wave);
    if (board_->getMode() == GameMode::survival) {
        // Wave indices start at 0, so the first wave is announced as 1.
        Macros::set("wave_number", std::to_string(wave.index + 1));
        IntrusivePtr<engine::Node> alert = xmlLoader::load_node("ini/new_wave_alert.xml");
        Macros::erase("wave_number");
        if (alert) addChild(alert.get(), 20);
    }
    GameScene::dispatchTutorialEvent("level_startwave");
}

void GameLayer::onWaveFinished() {
    if (interface_ && !interface_->getIsOnlyScroll()) interface_->showWaveIcons();
    GameScene::dispatchTutorialEvent("level_finishwave");
}

// Goes through all towers after a change of gold and shows which upgrades can be paid: an
// affordable icon gets the default shader, the others grayscale.
void GameLayer::onScoreCollect(int kind, int value) {
    if (kind != ScoreCounter::kGold || !board_) return;
    CardsController& cards = CardsController::shared();
    for (const IntrusivePtr<Unit>& unit : board_->getUnits()) {
        if (!(unit->getType() & UnitType::tower)) continue;
        const Card* card = cards.getCard(unit->getCardName());
        for (unsigned i = 0; i < unit->getCountUpgrades(); ++i) {
            engine::Node* icon = unit->getChildByName("upgrade" + std::to_string(i) + "_icon");
            if (!icon) continue;
            if (!unit->isUpgradeAvailabled(i)) {
                icon->setVisible(false);
                continue;
            }
            unsigned level = unit->getCurrentUpgradeLevel(i);
            // A unit without a card gets the price 9999, and a fully upgraded slot costs 0, so its
            // icon keeps its colour. Otherwise the key joins slot and level: slot 1 at level 2
            // reads "cost_upgrade12".
            int cost =
                !card ? 9999
                : level >= unit->getMaxUpgradeLevel(i)
                    ? 0
                    : card->getIntParameter("cost_upgrade" + std::to_string(i) + std::to_string(level));
            xmlLoader::setProperty(icon, "shader", cost <= value ? "default" : "grayscale");
        }
    }
    // Sent at each change that leaves 50 gold or more, not only at the first.
    if (value > 49) GameScene::dispatchTutorialEvent("level_collect_gear_50");
}

void GameLayer::onCreateUnit(Unit* unit) {
    if (!unit) return;
    unsigned type = unit->getType();
    if (type & (UnitType::tower | UnitType::desant)) {
        std::string file = "ini/effects/fireworks_" + std::to_string(lrand48() % 2) + ".xml";
        if (IntrusivePtr<engine::Node> fireworks = xmlLoader::load_node(file)) {
            // The position has to be set before addObject, which takes the drawing order from it.
            fireworks->setPosition(unit->getPosition());
            addObject(fireworks.get(), 0);
        }
    }
    // A road mover is created first and gets its way afterwards: the roads light up and touches
    // extend route_ until cancelSelectRouteState ends the mode.
    if (type & UnitType::roadmover) {
        highlightRoads();
        routeSelecting_ = true;
        route_.clear();
        selectUnit(unit);
    }
}

void GameLayer::highlightRoads() {
    if (!highlighter_) return;
    highlighter_->clear(kHighlightShade);
    for (const TripleRoute& route : board_->getCreepsRoutes())
        highlighter_->highRoute(route.main, kRouteWidth, kGreen);
}

// Zero means that the unit has no limit; onTouchesMoved checks the length only against a positive
// value.
float GameLayer::maxRouteLength(const Unit* unit) {
    if (!unit) return 0;
    std::string text = unit->getParamCollection().get("available_distance");
    return text.empty() ? 0 : strTo<float>(text);
}

void GameLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!routeSelecting_ || touches.empty() || !selectedUnit_ || !board_->getGrid()) return;
    engine::Vec2 position = convertToGameSpace(touches.front()->getLocation());
    AStarGrid* grid = board_->getGrid();
    int row = 0, column = 0;
    grid->getCellInLocation(position, row, column);
    // Touches over blocked cells are ignored, so the route goes on from the next passable cell the
    // finger reaches.
    if (!grid->isPassed(row, column)) return;
    std::size_t before = route_.points.size();
    // The touch is snapped to the position of its cell. The grid takes row before column, but the
    // route's cell is written column first, as x and y.
    route_.append(grid->getCellPosition(row, column), {column, row}, selectedUnit_->getPosition());
    route_.simplify();
    float limit = maxRouteLength(selectedUnit_.get());
    if (limit > 0 && route_.length(selectedUnit_->getPosition()) > limit) {
        // Too long: the road mover is abandoned and its card stays in the hand.
        route_.clear();
        // The route was just emptied, so this takes the branch that sets the unit's health to 0
        // and leaves the card alone.
        cancelSelectRouteState();
        return;
    }
    if (route_.points.size() >= 2 && highlighter_) {
        // A changed number of points means the line has a new shape, so the old band is wiped
        // first; otherwise the new one is simply drawn over it.
        if (route_.points.size() != before) highlighter_->clear(kHighlightShade);
        highlighter_->highRoute(route_.points, kRouteWidth, kGreen);
    }
}

// Ends route drawing in either of two ways. With an empty route the waiting unit is killed; with a
// drawn one it is sent off and only then is its card taken from the hand.
void GameLayer::cancelSelectRouteState() {
    // Keeps the unit alive and reachable if one of the calls below clears selectedUnit_.
    IntrusivePtr<Unit> unit = selectedUnit_;
    if (unit) {
        if (route_.points.empty()) {
            unit->setCurrentHealth(0);
        } else {
            unit->moveByRoute(route_.points);
            if (interface_) interface_->decCard(unit->getCardName());
        }
    }
    route_.clear();
    if (highlighter_) highlighter_->clear(kTransparent);
    routeSelecting_ = false;
    selectedUnit_ = nullptr;
}

// --- Selection

Unit* GameLayer::getObjectInLocation(engine::Vec2 position) const {
    // Heroes are searched first and win over anything else in reach, so a hero 40 away is taken
    // before a tower 10 away. Only without one does the second pass look at all units in the
    // object node. A unit exactly at kSelectDistance is out of reach.
    Unit* nearest = nullptr;
    float best = kSelectDistance;
    for (const IntrusivePtr<Unit>& unit : board_->getUnits()) {
        if (!(unit->getType() & UnitType::hero)) continue;
        float distance = unit->getPosition().distance(position);
        if (distance < best) {
            best = distance;
            nearest = unit.get();
        }
    }
    if (nearest) return nearest;
    best = kSelectDistance;
    for (const auto& held : objects_->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(held.get());
        if (!unit) continue;
        float distance = unit->getPosition().distance(position);
        if (distance < best) {
            best = distance;
            nearest = unit;
        }
    }
    return nearest;
}

void GameLayer::onTap(engine::Vec2 position) {
    // While a route is being drawn, a tap confirms it if it has points and is otherwise swallowed,
    // so nothing else can be selected in between.
    if (routeSelecting_) {
        if (!route_.points.empty()) cancelSelectRouteState();
        return;
    }
    // A tap with a selection is used up by it: a hero walks to the point, and in any case the
    // selection ends. Picking another unit takes a second tap.
    if (selectedUnit_) {
        if (selectedUnit_->getType() & UnitType::hero) moveHero(selectedUnit_.get(), position);
        selectUnit(nullptr);
        return;
    }
    Unit* unit = getObjectInLocation(position);
    if (unit && (unit->getType() & (UnitType::hero | UnitType::tower))) selectUnit(unit);
}

void GameLayer::moveHero(Unit* hero, engine::Vec2 position) {
    // A mover that has been set replaces the board's own hero movement completely.
    if (heroMover_)
        heroMover_(hero, position);
    else if (auto* walker = dynamic_cast<Hero*>(hero))
        board_->moveHero(walker, position);
}

void GameLayer::createCard(const std::string& name, int index) {
    if (interface_ && !interface_->getIsOnlyScroll()) interface_->createCard(name, index);
}

void GameLayer::destroyHeroButton(const std::string& heroName) {
    if (interface_ && !interface_->getIsOnlyScroll()) interface_->destroyHeroButton(heroName);
}

void GameLayer::onRobotSkillPrepared(const std::string& skill, float radius) {
    UnitRobot* robot = board_->getRobot();
    if (!robot || !highlighter_) return;
    highlighter_->clear({1, 0, 0, 0.5f});
    const ParamCollection& params = robot->getSkillParameter(skill);
    engine::Color3B green{0, 255, 0};
    // A sector skill marks a wedge from the skill's angle and sector values; any other marks the
    // radius around the robot.
    if (strTo<bool>(params.get("bysector")))
        highlighter_->highSector(robot->getPosition(), radius, strToFloat(params.get("angle")),
                                 strToFloat(params.get("sector")), green);
    else
        highlighter_->highPoints({robot->getPosition()}, radius, green);
}

void GameLayer::onRobotSkillActivated(const std::string& skill) {
    if (interface_) interface_->onRobotSkillActivated(skill);
}

void GameLayer::onRobotSkillCanceled(const std::string& skill) {
    if (interface_) interface_->onRobotSkillCanceled(skill);
}

void GameLayer::onRobotCreated(UnitRobot* robot) {
    if (interface_) interface_->onRobotCreated(robot);
}

// The one place where the selection changes hands: the old unit is told and its menu closed before
// the new one is stored and told. Passing null only deselects, and selecting the same unit again
// does nothing.
void GameLayer::selectUnit(Unit* unit) {
    if (unit == selectedUnit_.get()) return;
    IntrusivePtr<Unit> previous = selectedUnit_;
    if (previous) {
        previous->runEvent("on_deselect");
        // Has to run while selectedUnit_ is still the old unit, because that is the unit it sends
        // off or kills; it clears the field, hence the local reference.
        if (routeSelecting_) cancelSelectRouteState();
    }
    closeMenuUpgradeTower();
    selectedUnit_ = unit;
    if (!unit) return;
    // A tower without a card gets no menu but is still selected and receives "on_select".
    if ((unit->getType() & UnitType::tower) && CardsController::shared().getCard(unit->getCardName())) {
        towerMenu_ = MenuTowerUpgrade::create(this, kTowerMenuFile);
        if (towerMenu_) {
            towerMenu_->setUnit(unit);
            towerMenu_->setPosition(unit->getPosition());
            towerMenu_->appearance();
            scroller_->addChild(towerMenu_.get(), kTowerMenuZ);
            std::string showMenu = unit->getParamCollection().get("showmenu");
            // A "showmenu" of "no" or "false" leaves out the range preview and the tutorial event;
            // the menu itself has already been added.
            if (showMenu != "no" && showMenu != "false") {
                if (TowerPreview* preview = TowerPreview::create(unit->getName(), unit->getRadius())) {
                    towerMenu_->addChild(preview, -1);
                    preview->showRadius();
                }
                GameScene::dispatchTutorialEvent("level_selected_tower");
            }
        }
    }
    unit->runEvent("on_select");
}

void GameLayer::closeMenuUpgradeTower() {
    if (!towerMenu_) return;
    // The field is emptied before the menu is told to go, so a call back into this method finds
    // nothing to close, while the local reference keeps the menu alive.
    IntrusivePtr<MenuTowerUpgrade> menu = std::move(towerMenu_);
    menu->disappearance();
}

void GameLayer::onDeathUnit(Unit* unit) {
    if (!unit) return;
    if ((unit->getType() & UnitType::creep) && board_->getMode() == GameMode::survival) {
        Macros::set("score", std::to_string(board_->getScoreForUnit(unit)));
        IntrusivePtr<engine::Node> fly = xmlLoader::load_node("ini/gamescene/scorefly.xml");
        Macros::erase("score");
        if (fly) {
            fly->setPosition(unit->getPosition());
            addObject(fly.get(), 0);
            // Raised after addObject, which would otherwise overwrite it with the order from y;
            // the score then lies 100 above the dead unit's own order.
            fly->setLocalZOrder(unit->getLocalZOrder() + 100);
            if (auto* ext = dynamic_cast<NodeExt*>(fly.get())) ext->runEvent("run");
        }
    }
    if (unit->getType() & UnitType::hero) {
        if (unit == selectedUnit_.get()) selectUnit(nullptr);
        if (interface_) interface_->onHeroDead(unit);
    }
    // Frees the reference to a dead unit of any other kind and closes its tower menu. A selected
    // hero was already released above, before the interface heard of its death.
    if (unit == selectedUnit_.get()) selectUnit(nullptr);
}

void GameLayer::onDeathCanceled(Unit* unit) {
    if (unit && (unit->getType() & UnitType::hero) && interface_) interface_->onHeroResurrected(unit);
}

// --- Tower places

engine::Vec2 GameLayer::convertToGameSpace(engine::Vec2 position) const {
    // Units and places have their positions in the object node's space, so converting through it
    // takes the current scroll and scale into account.
    return objects_->convertToNodeSpace(position);
}

TowerPlace* GameLayer::getTowerPlaceAt(engine::Vec2 position) const {
    TowerPlace* best = nullptr;
    float bestDistance = 0;
    for (const IntrusivePtr<TowerPlace>& place : places_) {
        float distance = 0;
        // checkClick both decides whether the point hits the place and writes the distance by
        // which overlapping places are compared.
        if (!place->checkClick(position, distance)) continue;
        // Ties go to the earlier place.
        if (!best || distance < bestDistance) {
            best = place.get();
            bestDistance = distance;
        }
    }
    return best;
}

TowerPlace* GameLayer::getTowerPlace(int index) const {
    for (const IntrusivePtr<TowerPlace>& place : places_)
        if (place->getIndex() == index) return place.get();
    return nullptr;
}

TowerPlace* GameLayer::getTowerPlace(const std::string& name) const {
    for (const IntrusivePtr<TowerPlace>& place : places_)
        if (place->getName() == name) return place.get();
    return nullptr;
}

bool GameLayer::addTowerPlace(const TowerPlaseDef& definition) {
    // A point that already hits a place is refused, so a new place cannot start inside the click
    // area of an old one.
    if (getTowerPlaceAt(definition.position)) return false;
    TowerPlace* place = TowerPlace::create(definition);
    if (!place) return false;
    // Erasing a place does not lower the counter, so names and indices are not reused: with 0, 1
    // and 2 created and 1 erased, the next is 3.
    int index = nextPlaceIndex_++;
    place->setName("towerplace" + std::to_string(index));
    place->setIndex(index);
    places_.emplace_back(place);
    MapDrawOrder::set(place, MapDrawOrder::places);
    addObject(place, 0);
    return true;
}

void GameLayer::eraseTowerPlace(engine::Vec2 position) {
    for (auto it = places_.begin(); it != places_.end(); ++it) {
        // The position must match exactly; unlike getTowerPlaceAt, a point merely inside the place
        // does not count.
        if ((*it)->getPosition() != position) continue;
        // Erasing drops the list's reference, and the place is still needed for the two lines
        // after it.
        IntrusivePtr<TowerPlace> place = *it;
        places_.erase(it);
        removeObject(place.get());
        if (selectedPlace_ == place) selectedPlace_ = nullptr;
        // An empty tower name stands for no place, so a mark on another place is taken off
        // together with its preview.
        if (interface_ && !interface_->getIsOnlyScroll()) markTowerPlaceOnLocation({-9999, -9999}, "");
        // The iterator is invalid after the erase, so the loop must not continue.
        return;
    }
}

bool GameLayer::isTowerPlace(engine::Vec2 point) const {
    return getTowerPlaceAt(point) != nullptr;
}

// The pointer leads into the place itself and is valid only while that place exists;
// getTowerPlaces gives copies instead.
const TowerPlaseDef* GameLayer::getTowerPlaceInLocation(engine::Vec2 point) const {
    TowerPlace* place = getTowerPlaceAt(point);
    return place ? &place->getDefinition() : nullptr;
}

const TowerPlaseDef* GameLayer::getSelectedTowerPlace() const {
    return selectedPlace_ ? &selectedPlace_->getDefinition() : nullptr;
}

std::vector<TowerPlaseDef> GameLayer::getTowerPlaces() const {
    std::vector<TowerPlaseDef> all;
    for (const IntrusivePtr<TowerPlace>& place : places_) all.push_back(place->getDefinition());
    return all;
}

// Sets only the selected place; the tower preview is handled by markTowerPlaceOnLocation.
void GameLayer::setSelectedTowerPlaces(TowerPlace* place) {
    selectedPlace_ = place;
}

Unit* GameLayer::createTower(const Card& card, engine::Vec2 position) {
    TowerPlace* place = getTowerPlaceAt(position);
    if (!place || !place->isVisible()) {
        AudioEngine::shared().playEffect("##sound_failcreateunit##");
        return nullptr;
    }
    // The board receives a reference to the place's definition, which must outlive the call even
    // if the place is removed from the layer during it.
    IntrusivePtr<TowerPlace> hold(place);
    return board_->createTower(card.name, place->getDefinition(), true);
}

void GameLayer::markTowerPlaceOnLocation(engine::Vec2 position, const std::string& tower) {
    TowerPlace* place = tower.empty() ? nullptr : getTowerPlaceAt(position);
    // Repeated calls over the same place end here, so a dragged card does not rebuild its preview
    // with every movement. An empty name or a point off all places yields null and takes the mark
    // away.
    if (place == selectedPlace_.get()) return;
    if (towerPreview_) towerPreview_->destroy();
    towerPreview_ = nullptr;
    selectedPlace_ = place;
    if (!place) return;
    towerPreview_ = TowerPreview::create(tower, 0);
    if (towerPreview_) {
        place->addChild(towerPreview_.get(), 1);
        towerPreview_->showRadius();
        towerPreview_->showTower();
    }
}

void GameLayer::hightlightCardArea(const Card& card) {
    if (card.target == Card::no) return;
    if (card.target == Card::road) {
        highlightRoads();
        return;
    }
    if (!highlighter_) return;
    std::vector<engine::Vec2> points;
    for (const IntrusivePtr<TowerPlace>& place : places_) {
        // Hidden places are left out because createTower refuses them.
        if (!place->isVisible()) continue;
        place->showIdle();
        points.push_back(place->getPosition());
    }
    highlighter_->clear(kHighlightShade);
    highlighter_->highPoints(points, kPlacePointRadius, kGreen);
}

void GameLayer::hightlightClear(const Card& card) {
    if (card.target == Card::no) return;
    if (highlighter_) highlighter_->clear(kTransparent);
    // Road cards marked only the roads, which the clearing above has removed; the idle look and
    // the preview belong to tower places.
    if (card.target != Card::tower_place) return;
    for (const IntrusivePtr<TowerPlace>& place : places_) place->hideIdle();
    markTowerPlaceOnLocation({-9999, -9999}, "");
}

// --- The end

void GameLayer::onFinishGame(const FinishLevelParams& params) {
    startedWaves_ = 0;
    if (scene_) scene_->onLevelFinished(params);
    // The window opens only after kFinishDelay, when the caller's reference may be gone, so the
    // scheduled call gets its own copy.
    FinishLevelParams kept = params;
    // clear cancels this call by the same name, which must therefore stay the same in both places.
    scheduler().scheduleOnce(
        this, "openStatisticWindow", [this, kept](float) { openStatisticWindow(kept); }, kFinishDelay);
    if (interface_ && !interface_->getIsOnlyScroll()) interface_->setEnabled(false);
    bool won = params.healthLeft > 0;
    AudioEngine::shared().playEffect(won ? "##sound_dir##game_win##sound_ext##"
                                         : "##sound_dir##game_fail##sound_ext##");
    UserData& data = UserData::shared();
    // The stored result is 2 for a win and 1 for a loss, judged by remaining health in every mode.
    data.write("lastgameresult", won ? 2 : 1);
    if (won) data.write("gamewincounter", data.get<int>("gamewincounter", 0) + 1);
}

void GameLayer::openStatisticWindow(const FinishLevelParams& params) {
    // The board stops only here, after the delay, and not at the moment the game was decided.
    unscheduleUpdate();
    // Survival is always neutral, whatever health is left; the other modes win with any health
    // above 0. Only a victory gets the victory music below.
    GameScene::StatisticResult result = board_->getMode() == GameMode::survival
                                            ? GameScene::StatisticResult::neutral
                                        : params.healthLeft > 0 ? GameScene::StatisticResult::victory
                                                                : GameScene::StatisticResult::defeat;
    if (!scene_) return;
    LevelStatisticLayer* window = scene_->openLevelStatistic(result, params);
    if (window) scene_->pushLayer(window, true);
    AudioEngine& audio = AudioEngine::shared();
    audio.stopMusic();
    audio.playEffect(result == GameScene::StatisticResult::victory ? "##music_victory##"
                                                                   : "##music_defeat##");
}

// --- Speed, shaking, objects

void GameLayer::setFastMode(bool on) {
    fastMode_ = on;
    // The layer's "speedRate" parameter gives the fast rate; without it the game runs at 2, so one
    // real second brings two seconds of play.
    float rate = getParamCollection().get("speedRate").empty()
                     ? 2.f
                     : strTo<float>(getParamCollection().get("speedRate"));
    scheduler().setTimeScale(on ? rate : 1.0f);
}

// The strength scales both reach and time: 1 gives d = 2 and 15 moves of 0.05 s, 0.75 s in all,
// with a widest swing of 8. The moves add up to zero on both axes, so the layer ends where it
// began.
void GameLayer::shake(float s) {
    float d = 2 * s;
    const engine::Vec2 steps[] = {{0, d},      {0, -2 * d},     {0, d},        {-0.5f * d, 0},
                                  {d, 0},      {-0.5f * d, 0},  {0, 2 * d},    {0, -4 * d},
                                  {0, 2 * d},  {-0.75f * d, 0}, {1.5f * d, 0}, {-0.75f * d, 0},
                                  {0, -2 * d}, {0, 4 * d},      {0, -2 * d}};
    std::vector<engine::Action*> moves;
    for (const engine::Vec2& step : steps) moves.push_back(engine::MoveBy::create(0.05f * s, step));
    runAction(engine::Sequence::create(moves));
}

// The second parameter has no effect: the order comes from the node's y at this moment, 250 giving
// -250. Callers that need another order set it after this call.
void GameLayer::addObject(engine::Node* node, int) {
    if (!node) return;
    objects_->addChild(node, -int(node->getPosition().y));
}

void GameLayer::addUnitNode(Unit* unit, int zOrder) {
    IGameLayer::addUnitNode(unit, zOrder);
    if (!unit) return;
    MapDrawOrder::set(unit->getChildByName("health_indicator"), MapDrawOrder::bars);
}

void GameLayer::removeObject(engine::Node* node) {
    if (node) node->removeFromParent(true);
}

void GameLayer::createEffect(Unit* from, Unit* to, const std::string& name) {
    // Effects keep the order they were created with, unlike objects added through addObject; null
    // entries are skipped.
    for (const IntrusivePtr<engine::Node>& effect : ShootsEffectsCreate(from, to, name))
        if (effect) objects_->addChild(effect.get(), effect->getLocalZOrder());
}

void GameLayer::createShootEffect(Unit* attacker, Unit* target, const std::string& effect) {
    if (!effect.empty()) createEffect(attacker, target, effect);
}

void GameLayer::returnCard(const std::string& name) {
    if (interface_) interface_->returnCard(name);
}

bool GameLayer::setProperty(const std::string& name, const std::string& value) {
    // This name triggers an action instead of storing a value: "2" shakes at once for 1.5 seconds.
    if (name == "shake") {
        shake(strTo<float>(value));
        return true;
    }
    return LayerExt::setProperty(name, value);
}

void GameLayer::onEnter() {
    LayerExt::onEnter();
    // The layer can be entered again in mid-battle, so the music follows the state of the game
    // instead of always starting with the peaceful one.
    AudioEngine::shared().playMusic(
        board_ && board_->isGameStarted() && wavesStarted_ ? "##music_gamebattle##" : "##music_gamepeace##",
        true);
    AudioEngine::shared().resumeAllEffects();
    for (const auto& held : objects_->getChildren())
        if (dynamic_cast<Unit*>(held.get()))
            if (engine::Node* fire = held->getChildByName("fire")) fire->setVisible(true);
    // onExit put the engine back to normal speed but left fastMode_ set, so the fast mode is
    // resumed here.
    if (fastMode_) scheduler().setTimeScale(2.0f);
}

void GameLayer::onExit() {
    for (const auto& held : objects_->getChildren())
        if (dynamic_cast<Unit*>(held.get()))
            if (engine::Node* fire = held->getChildByName("fire")) fire->setVisible(false);
    // The time scale belongs to the engine's scheduler, not to this layer, and would otherwise
    // speed up whatever scene comes next.
    scheduler().setTimeScale(1.0f);
    LayerExt::onExit();
}

void GameLayer::clear() {
    ShootsEffectsClear();
    unscheduleUpdate();
    // The pending call captures a raw this and would open the window on a cleared layer.
    scheduler().unschedule(this, "openStatisticWindow");
    ScoreCounter::shared().observer(ScoreCounter::kGold).remove(int(uniqueId()));
    if (background_) background_->removeFromParent();
    background_ = nullptr;
    objects_->removeAllChildren();
    places_.clear();
    selectedPlace_ = nullptr;
    selectedUnit_ = nullptr;
    towerMenu_ = nullptr;
    towerPreview_ = nullptr;
    // Dropped before the board is cleared, so whatever the board reports back while clearing finds
    // no interface and is ignored there.
    interface_ = nullptr;
    cameraFlying_ = false;
    if (board_) board_->clear();
}

GameLayer::~GameLayer() {
    // Covers a layer destroyed without clear; after clear it merely repeats the removal of the
    // same id.
    ScoreCounter::shared().observer(ScoreCounter::kGold).remove(int(uniqueId()));
}
