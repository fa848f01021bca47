/*
 * Checks maps, the level list, cards and unit files for mistakes that would otherwise show up only
 * in play, and appends each one as a finding with its file and line. handles() tells whether a
 * path belongs here; check() then chooses by path and treats whatever is left as a map, so
 * handles() has to be asked first. Maps, levels and cards are judged from their XML and from which
 * files exist, whereas a unit and its bullet are really built while the loader's problems are
 * collected.
 */
#include "game/BattleContentCheck.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/core/Macros.h"
#include "battle/units/Bullet.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitFile.h"
#include "battle_ui/BattleResources.h"
#include "engine/core/ReleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/xmlLoader.h"

namespace {

constexpr std::string_view kUnitsFolder = "ini/units/";
constexpr std::string_view kMapsFolder = "ini/maps/";
constexpr std::string_view kDecorationsFolder = "ini/maps/animations/";
constexpr std::string_view kLevelsFile = "ini/maps/levels.xml";
constexpr std::string_view kCardsFile = "ini/cards/cards.xml";

// An empty name is turned down before the lookup, which would otherwise ask for "ini/units/.xml".
bool unitExists(std::string_view name) {
    return !name.empty() &&
           engine::FileUtils::shared().exists(std::string(kUnitsFolder) + std::string(name) + ".xml");
}

void add(std::vector<LintFinding>& findings, const std::string& path, int line, std::string message) {
    findings.push_back({path, line, std::move(message), ""});
}

// Only names without a file enter told, and the caller passes the same set for each group of
// waves, so a missing unit is reported once per map, at the first place that names it. The empty
// name is handled the same way.
void checkUnitNames(const std::string& path, pugi::xml_node waves, const BattleContentCheck::LineOf& lineOf,
                    std::vector<LintFinding>& findings, std::set<std::string>& told) {
    for (pugi::xml_node wave : waves.children("wave")) {
        std::string fallback = wave.attribute("defaultname").as_string();
        auto report = [&](const std::string& name, pugi::xml_node at) {
            if (unitExists(name) || !told.insert(name).second) return;
            add(findings, path, lineOf(long(at.offset_debug())),
                name.empty()
                    ? "a creep of the wave names no unit"
                    : "the unit \"" + name + "\" has no file " + std::string(kUnitsFolder) + name + ".xml");
        };
        // A wave with a nonzero count is judged by its default name alone and its children are not
        // looked at. Otherwise each child element is checked, with the default standing in for a
        // missing name.
        if (wave.attribute("count").as_int(0) != 0) {
            report(fallback, wave);
            continue;
        }
        for (pugi::xml_node creep : wave.children()) {
            if (creep.type() != pugi::node_element) continue;
            std::string name = creep.attribute("name").as_string();
            report(name.empty() ? fallback : name, creep);
        }
    }
}

void checkWaveDelays(const std::string& path, pugi::xml_node waves, const BattleContentCheck::LineOf& lineOf,
                     std::vector<LintFinding>& findings) {
    float fallback = waves.attribute("defaultdelayonewave").as_float(0);
    int index = 0;
    for (pugi::xml_node wave : waves.children("wave")) {
        // The first wave needs no delay but is still counted, so numbers in messages start at 1:
        // the second wave is reported as wave 2.
        if (index++ == 0) continue;
        float delay = wave.attribute("delayonewave").as_float(0);
        // Only a delay of 0, or a missing one, takes the default. With a default of 5, a wave with
        // 0 passes and a wave with -1 is reported.
        if ((delay == 0 ? fallback : delay) > 0) continue;
        add(findings, path, lineOf(long(wave.offset_debug())),
            "wave " + std::to_string(index) + " of <" + std::string(waves.name()) +
                "> has no delay before it (\"delayonewave\" or \"defaultdelayonewave\")");
    }
}

}  // namespace

bool BattleContentCheck::isRunTimeMacro(std::string_view name) {
    const auto& macros = BattleResources::runTimeMacros();
    return std::any_of(macros.begin(), macros.end(),
                       [name](const auto& macro) { return macro.first == name; });
}

void BattleContentCheck::defineRunTimeMacros() {
    // Names already in the table keep their value, so macros defined earlier win and a second call
    // changes nothing.
    for (const auto& [name, value] : BattleResources::runTimeMacros())
        if (!Macros::table().isExist(name)) Macros::set(name, value);
}

bool BattleContentCheck::handles(std::string_view path, pugi::xml_node root) {
    // Files in the units folder's own folders (templates) are parts of units, not kinds.
    bool unitKind =
        path.starts_with(kUnitsFolder) && path.find('/', kUnitsFolder.size()) == std::string_view::npos;
    // The folder alone does not make a map, since the decoration files lie below it too; the root
    // element must also be "map".
    return unitKind || path == kLevelsFile || path == kCardsFile ||
           (path.starts_with(kMapsFolder) && std::string_view(root.name()) == "map");
}

void BattleContentCheck::check(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                               std::vector<LintFinding>& findings) {
    if (path.starts_with(kUnitsFolder))
        checkUnit(path, root, lineOf, findings);
    else if (path == kLevelsFile)
        checkLevels(path, root, lineOf, findings);
    else if (path == kCardsFile)
        checkCards(path, root, lineOf, findings);
    else
        checkMap(path, root, lineOf, findings);
}

void BattleContentCheck::checkMap(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                                  std::vector<LintFinding>& findings) {
    int rootLine = lineOf(long(root.offset_debug()));
    bool routed = false;
    // One route element with something inside its <main> is enough for the whole map; an empty
    // <main/> does not count.
    for (pugi::xml_node route : root.child("routes").children())
        routed = routed || (route.type() == pugi::node_element && route.child("main").first_child());
    if (!routed) add(findings, path, rootLine, "the map has no route with a main lane");

    bool active = false;
    for (pugi::xml_node place : root.child("towerplaces").children()) {
        // Just these four spellings count as active; "1" or "YES" does not.
        std::string_view value = place.attribute("active").as_string();
        active = active || value == "yes" || value == "Yes" || value == "true" || value == "True";
    }
    if (!active) add(findings, path, rootLine, "the map has no active tower place");

    std::set<std::string> told;
    bool anyParameters = false;
    for (const char* mode : {"normal", "hard", "survival"}) {
        pugi::xml_node params = root.child(mode);
        if (!params) continue;
        anyParameters = true;
        if (params.attribute("star1").as_int(0) < 1)
            add(findings, path, lineOf(long(params.offset_debug())),
                std::string("\"star1\" of <") + mode +
                    "> is missing or below 1: a lost game would earn a star");
    }
    // The root's own "star1" matters only when none of the three mode elements exists. With
    // <normal star1="5"/> and a <hard/> lacking it, <hard> is reported even if the root has one.
    if (!anyParameters && root.attribute("star1").as_int(0) < 1)
        add(findings, path, rootLine, "\"star1\" is missing or below 1: a lost game would earn a star");

    bool anyWaves = false;
    for (const char* name : {"waves", "waves_hard", "waves_survival"}) {
        pugi::xml_node waves = root.child(name);
        if (!waves) continue;
        anyWaves = true;
        checkUnitNames(path, waves, lineOf, findings, told);
        checkWaveDelays(path, waves, lineOf, findings);
    }
    if (!anyWaves) add(findings, path, rootLine, "the map has no waves");
    for (pugi::xml_node unit : root.child("units").children()) {
        std::string name = unit.attribute("name").as_string();
        // told already holds the names reported from the waves, so a missing unit that is both
        // preloaded and sent in a wave gives one finding.
        if (unit.type() == pugi::node_element && !unitExists(name) && told.insert(name).second)
            add(findings, path, lineOf(long(unit.offset_debug())),
                "the preloaded unit \"" + name + "\" has no file");
    }
    if (pugi::xml_node grid = root.child("grid")) {
        // Missing attributes count as 19 rows and 22 columns, so a bare <grid/> passes; a written
        // value below 1, or text that reads as 0, is reported.
        if (grid.attribute("rows").as_int(19) < 1 || grid.attribute("cols").as_int(22) < 1)
            add(findings, path, lineOf(long(grid.offset_debug())), "the grid has fewer than 1 x 1 cells");
    }
    // The battle screen builds each decoration from its kind's file and plays the editor scenes.
    for (pugi::xml_node decoration : root.child("decorations").children()) {
        if (decoration.type() != pugi::node_element) continue;
        std::string file = std::string(kDecorationsFolder) + decoration.name() + ".xml";
        if (!engine::FileUtils::shared().exists(file))
            add(findings, path, lineOf(long(decoration.offset_debug())),
                "the decoration <" + std::string(decoration.name()) + "> has no file " + file);
    }
    // A map without this element adds a null node, whose type is not node_element, so the loop
    // below skips it.
    std::vector<pugi::xml_node> scenes{root.child("preRunCutscene")};
    for (pugi::xml_node animation : root.child("animations").children()) scenes.push_back(animation);
    for (pugi::xml_node scene : scenes) {
        if (scene.type() != pugi::node_element) continue;
        std::string file = scene.attribute("scene").as_string();
        if (!engine::FileUtils::shared().exists(file))
            add(findings, path, lineOf(long(scene.offset_debug())),
                "<" + std::string(scene.name()) + "> names no editor scene file (\"" + file + "\")");
    }
}

void BattleContentCheck::checkLevels(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                                     std::vector<LintFinding>& findings) {
    for (const char* suffix : {"", "_hard"}) {
        // Counting stops at the first missing number: with level_1, level_2 and level_4 the count
        // is 2, and level_4 is reported by the second loop.
        int count = 0;
        while (root.child(("level_" + std::to_string(count + 1) + suffix).c_str())) ++count;
        std::string mapSuffix = *suffix ? "_hard" : "";
        for (int n = 1; n <= count; ++n) {
            // Levels count from 1 and map files from 0, so level_1 needs map0.xml and level_3_hard
            // needs map2_hard.xml.
            std::string map = std::string(kMapsFolder) + "map" + std::to_string(n - 1) + mapSuffix + ".xml";
            pugi::xml_node level = root.child(("level_" + std::to_string(n) + suffix).c_str());
            if (!engine::FileUtils::shared().exists(map))
                add(findings, path, lineOf(long(level.offset_debug())),
                    std::string(level.name()) + " has no map " + map);
        }
        // A level past a gap is never read.
        for (pugi::xml_node level : root.children()) {
            std::string name = level.name();
            std::string head = "level_";
            if (!name.starts_with(head) || !name.ends_with(suffix)) continue;
            // In "level_hard" the head and the suffix share an underscore, so the length wraps
            // round to a huge value and substr yields "hard", which the digit test drops.
            std::string number =
                name.substr(head.size(), name.size() - head.size() - std::string(suffix).size());
            // The pass with the empty suffix also meets level_3_hard, whose number reads "3_hard";
            // dropping it here leaves hard levels to their own pass.
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
            if (std::stoi(number) > count)
                add(findings, path, lineOf(long(level.offset_debug())),
                    name + " follows a gap in the numbering and is never read");
        }
    }
}

void BattleContentCheck::checkCards(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                                    std::vector<LintFinding>& findings) {
    for (pugi::xml_node card : root.child("cards").children()) {
        if (card.type() != pugi::node_element) continue;
        int line = lineOf(long(card.offset_debug()));
        std::string name = card.attribute("name").as_string();
        // The added commas let a key be matched as a whole entry, even the first: ",cost:" is
        // found in "cost:50" but not in "towercost:50".
        std::string params = std::string(",") + card.attribute("paramcollection").as_string() + ",";
        pugi::xml_node child = card.child("paramcollection");
        // Only towers are sold; a hangar card is a robot part and a robot skill card (other) fires
        // the robot's own skill, so neither is built from a unit file, and a part costs nothing.
        std::string_view type = card.name();
        bool part = type == "hangar", skill = type == "other";
        for (const char* key : {"cost", "sellrate"}) {
            if ((key == std::string_view("sellrate") && type != "tower") ||
                (key == std::string_view("cost") && part))
                continue;
            // A key may be given in three ways: in the attribute's one-line text, as a child
            // element named after it, or as a child whose "name" attribute holds it.
            bool given = params.find(std::string(",") + key + ":") != std::string::npos || child.child(key) ||
                         child.find_child_by_attribute("name", key);
            if (!given) add(findings, path, line, "the card \"" + name + "\" has no \"" + key + "\"");
        }
        if (!part && !skill && !unitExists(name))
            add(findings, path, line, "the card \"" + name + "\" has no unit file");
    }
}

void BattleContentCheck::checkUnit(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                                   std::vector<LintFinding>& findings) {
    // Cuts the folder and a four-character extension: "ini/units/tank.xml" has 18 characters, and
    // 18 - 10 - 4 leaves "tank". The path must therefore start with the folder and end in ".xml".
    std::string name = path.substr(kUnitsFolder.size(), path.size() - kUnitsFolder.size() - 4);
    pugi::xml_node unit =
        root.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; });
    int line = lineOf(long((unit ? unit : root).offset_debug()));
    if (!unit) {
        add(findings, path, line, "the unit file describes no unit");
        return;
    }
    std::vector<LintFinding> problems;
    // The previous handler is kept and put back below. This one captures locals by reference, so
    // no return may come between the two setHandler calls, or later problems would be written to
    // variables that no longer exist.
    auto handler = LoaderProblems::setHandler([&](const LoaderProblems::Problem& problem) {
        std::string file = problem.file.empty() ? path : problem.file;
        problems.push_back({file, file == path ? lineOf(long(problem.offset)) : 0, problem.message, ""});
    });
    IntrusivePtr<Unit> built = UnitFile::build(name);
    // Everything needed later is copied out here, because the unit is released before its bullet
    // is built.
    bool builds = bool(built);
    bool leaves = builds && built->leavesDeath();
    std::string bulletFile = builds ? built->getBulletFile() : "";
    built = nullptr;
    // The unit's projectiles are built as it fires them; each must leave its death to leave the board.
    int bulletState = 0;
    if (!bulletFile.empty()) {
        IntrusivePtr<Bullet> bullet = xmlLoader::load_node<Bullet>(bulletFile);
        // 1 means that no bullet was built and 2 that it cannot leave its death state; 0 stands
        // for a good bullet or a unit without a bullet file.
        bulletState = !bullet ? 1 : !bullet->leavesDeath() ? 2 : 0;
    }
    // Draining before the handler is restored keeps anything reported while pooled objects go away
    // in this unit's problems.
    engine::ReleasePool::current().drain();
    LoaderProblems::setHandler(std::move(handler));
    findings.insert(findings.end(), problems.begin(), problems.end());
    // The loader's own problems are already in findings, so the reasons come before this verdict.
    // The remaining checks need a built unit and are left out.
    if (!builds) {
        add(findings, path, line, "the unit \"" + name + "\" does not build as the board builds it");
        return;
    }
    if (!leaves)
        add(findings, path, line,
            "the unit's machine has no way out of its death state, so a dead unit never leaves the board");
    if (bulletState == 1)
        add(findings, path, line, "the bullet file \"" + bulletFile + "\" does not build a bullet");
    if (bulletState == 2)
        add(findings, path, line,
            "the bullet of \"" + bulletFile +
                "\" has no way out of its death state, so it never leaves the board");
}
