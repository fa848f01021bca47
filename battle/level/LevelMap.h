#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/level/GameMode.h"
#include "battle/level/TowerPlaseDef.h"
#include "engine/core/Geometry.h"

// The parts of a level's map file that are plain data: the mode's parameters, the routes and the
// tower places. The board reads the rest (events, preloaded units, grid, waves) through the
// loader and the generator.
struct LevelMap {
    // The names of the elements a mode reads.
    struct Elements {
        const char* parameters;
        const char* waves;
        const char* units;
    };
    struct Parameters {
        int startScore = 0;
        int healths = 0;
        int star1 = 0;
        int star2 = 0;
        int star3 = 0;
        bool useRobotAsHealth = true;
        std::vector<std::string> exclude;
    };
    // One route as written: its layer and its three lanes, scaled by the design scale.
    struct Route {
        int type = 1;
        std::vector<engine::Vec2> main, left, right;
    };

    static Elements elements(GameMode mode);
    // The global design scale, "DesignScale" of the configuration (1 when absent or 0).
    static float designScale();

    static Parameters loadLevelParams(pugi::xml_node node);
    // Ascending route index; a repeated index keeps the first route and is logged.
    static std::map<int, Route> loadRoutes(pugi::xml_node node);
    static void loadRoute(std::vector<engine::Vec2>& points, pugi::xml_node node);
    static std::vector<TowerPlaseDef> loadTowerPlaces(pugi::xml_node node);
};
