/*
 * Turns nodes of a level's map file into plain structs, holding no state between calls. Route
 * points and tower positions are multiplied by the configured design scale as they are read, so
 * callers get scaled coordinates. Missing attributes and elements fall back to defaults instead of
 * failing.
 */
#include "battle/level/LevelMap.h"

#include "app/core/conversions.h"
#include "app/core/logging.h"
#include "app/core/split.h"
#include "app/services/Config.h"
#include "battle/level/xml_numbers.h"

LevelMap::Elements LevelMap::elements(GameMode mode) {
    switch (mode) {
        case GameMode::hard:
            return {"hard", "waves", "units"};
        case GameMode::survival:
            return {"survival", "waves_survival", "units"};
        // Multiplayer has no case of its own and reads the same elements as normal.
        default:
            return {"normal", "waves", "units"};
    }
}

float LevelMap::designScale() {
    float scale = Config::shared().get<float>("DesignScale");
    // A zero scale would collapse every point onto the origin.
    return scale == 0 ? 1.f : scale;
}

LevelMap::Parameters LevelMap::loadLevelParams(pugi::xml_node node) {
    Parameters params;
    params.startScore = node.attribute("startscore").as_int(0);
    params.healths = node.attribute("healths").as_int(0);
    params.star1 = node.attribute("star1").as_int(0);
    params.star2 = node.attribute("star2").as_int(0);
    params.star3 = node.attribute("star3").as_int(0);
    params.useRobotAsHealth = strTo<bool>(node.attribute("userobotashealth").as_string("yes"));
    std::vector<std::string> names;
    split(names, node.attribute("exclude").as_string(), ',');
    // Empty pieces, as from "a,,b", are dropped, so the list never holds an empty name.
    for (std::string& name : names)
        if (!name.empty()) params.exclude.push_back(std::move(name));
    return params;
}

void LevelMap::loadRoute(std::vector<engine::Vec2>& points, pugi::xml_node node) {
    points.clear();
    float scale = designScale();
    std::size_t count = 0;
    // Counts every child, elements or not, so it is an upper bound that spares the vector from
    // growing in the loop below.
    for (pugi::xml_node point = node.first_child(); point; point = point.next_sibling()) ++count;
    points.reserve(count);
    for (pugi::xml_node point : node.children()) {
        if (point.type() != pugi::node_element) continue;
        // One walk over the attributes; the first "x" and the first "y" count, as lookups by name
        // would find them.
        pugi::xml_attribute x, y;
        for (pugi::xml_attribute attribute = point.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            // The second character must be the terminator, so longer names starting with x do not
            // match. A coordinate that is never found stays a null attribute and reads as 0.
            if (name[0] == 'x' && !name[1] && !x) x = attribute;
            if (name[0] == 'y' && !name[1] && !y) y = attribute;
        }
        points.push_back({xmlFloat(x, 0) * scale, xmlFloat(y, 0) * scale});
    }
}

std::map<int, LevelMap::Route> LevelMap::loadRoutes(pugi::xml_node node) {
    std::map<int, Route> routes;
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        // A route without a name gets index 0, so a second unnamed one is dropped as a duplicate.
        int index = element.attribute("name").as_int(0);
        // Tested before routes[index], which would itself insert an empty route.
        if (routes.count(index)) {
            log_once("duplicate routes by index. index[%d]", index);
            continue;
        }
        Route& route = routes[index];
        std::string type = element.attribute("type").as_string();
        // The layers are separate bits, 1, 2 and 4, and "any" is their sum, 7. A missing or
        // unknown type becomes 1.
        route.type = type == "sky" ? 2 : type == "sea" ? 4 : type == "any" ? 7 : 1;
        // A lane the file lacks is a null node, which leaves its vector empty.
        loadRoute(route.main, element.child("main"));
        loadRoute(route.left, element.child("left"));
        loadRoute(route.right, element.child("right"));
    }
    return routes;
}

std::vector<TowerPlaseDef> LevelMap::loadTowerPlaces(pugi::xml_node node) {
    std::vector<TowerPlaseDef> places;
    float scale = designScale();
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        TowerPlaseDef place;
        place.position = {xmlFloat(element.attribute("x"), 0) * scale,
                          xmlFloat(element.attribute("y"), 0) * scale};
        // Places are inactive unless the map says otherwise.
        place.active = strTo<bool>(element.attribute("active").as_string("no"));
        place.towerAngles = element.attribute("towerangles").as_string("");
        places.push_back(std::move(place));
    }
    return places;
}
