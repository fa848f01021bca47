// The board's level loading: the map file of a level and mode filled into the board.
#include "battle/board/GameBoard.h"

#include <string>
#include <utility>

#include "app/core/logging.h"
#include "app/services/Config.h"
#include "app/services/UserData.h"
#include "battle/board/IGameLayer.h"
#include "battle/level/LevelMap.h"
#include "battle/units/UnitFile.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/xmlLoader.h"

std::string GameBoard::getPathToLevel(int index, GameMode mode) {
    return levelMapFile(index, mode);
}

// Fills the board in a fixed order: parameters, routes, events, preloaded units, grid and waves,
// then the layer, and last what needs both board and layer. The pugixml nodes are handles into
// document, so they must not be kept past this call.
void GameBoard::loadLevel(int index, GameMode mode) {
    currentLevelIndex_ = index;
    gameMode_ = int(mode);
    pugi::xml_document document;
    std::string text = engine::FileUtils::shared().readText(getPathToLevel(index, mode));
    document.load_buffer(text.data(), text.size());
    pugi::xml_node root = document.document_element();
    // A failed read or parse leaves root null, and loading still goes on: children of a null
    // pugixml node are null too, so the loaders below get empty nodes instead of a crash.
    if (!root) log_once("cannot parce file");

    LevelMap::Elements names = LevelMap::elements(mode);
    pugi::xml_node events = root.child("events");
    pugi::xml_node routes = root.child("routes");
    pugi::xml_node places = root.child("towerplaces");
    pugi::xml_node waves = root.child(names.waves);
    pugi::xml_node params = root.child(names.parameters);
    // A map without a separate parameters element carries the parameters on its root.
    if (!params) params = root;
    pugi::xml_node units = root.child(*names.units ? names.units : "units");
    if (!routes) log_once("routesXml Node not found");
    if (!places) log_once("placesXml Node not found");
    if (!waves) log_once("wavesXml Node not found");

    loadLevelParams(params);
    std::map<int, LevelMap::Route> read = LevelMap::loadRoutes(routes);
    std::map<int, TripleRoute> byIndex;
    for (auto& [routeIndex, route] : read)
        byIndex[routeIndex] = TripleRoute{unsigned(route.type), std::move(route.main), std::move(route.left),
                                          std::move(route.right)};
    std::vector<TowerPlaseDef> towerPlaces = LevelMap::loadTowerPlaces(places);
    loadEvents(events);
    loadUnits(units, byIndex);
    grid_ = AStarGrid::create(root.child("grid"));
    waveGenerator_.load(waves, mode == GameMode::survival || mode == GameMode::multiplayer);

    if (gameLayer_) {
        // The layer reads the map before its size is asked for, because the map may set that size,
        // as HeadlessGameLayer::loadLevel does from the size attribute.
        gameLayer_->loadLevel(index, root);
        areaSize_ = gameLayer_->getAreaSize();
    }
    std::vector<TripleRoute> ordered;
    // The map walks in ascending index order, so a route's position in the vector equals its index
    // only when the indices run from 0 without gaps.
    ordered.reserve(byIndex.size());
    // The preloaded units have their copies: the routes move to the board.
    for (auto& [routeIndex, route] : byIndex) ordered.push_back(std::move(route));
    setCreepsRoutes(std::move(ordered));
    for (TowerPlaseDef& place : towerPlaces) {
        place.second = false;
        if (gameLayer_) gameLayer_->addTowerPlace(place);
    }
    createPreloadedUnits(0);
}

void GameBoard::loadLevelParams(pugi::xml_node node) {
    LevelMap::Parameters params = LevelMap::loadLevelParams(node);
    // The bonus must be added before setStartScore() below receives the sum: 100 from the map and
    // 50 stored give 150.
    if (Config::shared().get<bool>("useBoughtLevelScoresOnEveryLevel"))
        params.startScore += UserData::shared().get<int>("level_score_0", 0);
    star1_ = params.star1;
    star2_ = params.star2;
    star3_ = params.star3;
    useRobotAsHealth_ = params.useRobotAsHealth;
    if (gameLayer_)
        for (const std::string& name : params.exclude) gameLayer_->excludeTower(name);
    setStartScore(params.startScore);
    setStartHealth(params.healths);
    // The result starts as a full one, with all health left and three stars.
    finishParams_.startHealth = params.healths;
    finishParams_.healthLeft = params.healths;
    finishParams_.stars = 3;
}

void GameBoard::loadEvents(pugi::xml_node node) {
    for (pugi::xml_node list : node.children()) {
        if (list.type() != pugi::node_element) continue;
        // Looking up by name creates the list or reopens it, so two elements of the same name join
        // into one list, and events already there stay in front.
        EventsList& events = events_[list.attribute("name").as_string()];
        for (pugi::xml_node element : list.children()) {
            if (element.type() != pugi::node_element) continue;
            // An element the loader makes no event of is dropped without stopping the rest.
            if (IntrusivePtr<EventBase> event = xmlLoader::load_event(element)) events.push_back(event);
        }
    }
}

// Builds each preloaded unit from its unit file with the map's changes on top, and queues it with
// its delay in preloadedUnits_.
void GameBoard::loadUnits(pugi::xml_node node, const std::map<int, TripleRoute>& routes) {
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        // The largest unsigned value stands for a missing routeindex; such a unit is built but
        // gets no route.
        unsigned routeIndex = element.attribute("routeindex").as_uint(~0u);
        std::string name = element.attribute("name").as_string();
        float delay = element.attribute("delay").as_float(0);
        // These three belong to the placement, not to the unit, so they are read and then removed
        // before the merge below would copy them into the description. The removal changes the
        // level's own document: the layer, which receives root later, no longer finds them.
        element.remove_attribute("routeindex");
        element.remove_attribute("name");
        element.remove_attribute("delay");
        // The map's attributes and children override the unit file's, as a template is overridden.
        UnitFile file;
        if (!file.load(name)) {
            log_once("a preloaded unit names no unit kind: [%s]", name.c_str());
            continue;
        }
        pugi::xml_node description = file.element();
        // An attribute in both places takes the map's value, and one the unit file lacks is
        // appended: with a="1" b="2" in the file and b="5" c="3" in the map, the unit gets a="1"
        // b="5" c="3".
        for (pugi::xml_attribute attribute : element.attributes()) {
            pugi::xml_attribute own = description.attribute(attribute.name());
            if (!own) own = description.append_attribute(attribute.name());
            own.set_value(attribute.value());
        }
        // The copies go behind the file's own children, which stay in place.
        for (pugi::xml_node child : element.children()) description.append_copy(child);
        // The temporary that load_node returns lives until the end of this statement, so unit
        // holds its own reference in time. An object that is no Unit casts to null and is skipped.
        IntrusivePtr<Unit> unit(dynamic_cast<Unit*>(xmlLoader::load_node(description).get()));
        if (!unit) continue;
        unit->setName(name);
        auto route = routes.find(int(routeIndex));
        // As an int the missing marker becomes −1, so without the first test a route stored under
        // −1 would go to a unit that names none.
        if (routeIndex != ~0u && route != routes.end()) {
            unit->getMover().setRoute(route->second.main);
            unit->move();
        }
        preloadedUnits_.emplace_back(delay, unit);
    }
}

void GameBoard::onLoadFinished() {
    if (gameLayer_) gameLayer_->onLoadFinished();
}
