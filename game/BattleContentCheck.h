#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "game/ContentLinter.h"

// The linter's checks of the battle's files, as the board reads them:
// - a unit file ("ini/units/NAME.xml") builds as the board builds it, and its machine has a way out
//   of the death state (or the dead unit would never leave the board);
// - a map ("ini/maps/*.xml") names only units that exist, has a route, an active tower place, a
//   delay before every wave after the first, "star1" of at least 1 and a grid of at least 1 x 1;
// - the level table numbers "level_N" from 1 without gaps, each level with its map;
// - the card catalogue gives each card a cost, a sell rate and a unit file.
class BattleContentCheck {
public:
    // The line of an offset in the file being checked.
    using LineOf = std::function<int(long offset)>;

    // Whether the file is one of the battle's, which check() then takes.
    static bool handles(std::string_view path, pugi::xml_node root);
    static void check(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                      std::vector<LintFinding>& findings);
    // Macros that only the running battle defines, which a description may name before they exist.
    static bool isRunTimeMacro(std::string_view name);
    // Gives the run-time macros that have a sample that value, unless they are defined.
    static void setRunTimeMacroSamples();

private:
    static void checkUnit(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                          std::vector<LintFinding>& findings);
    static void checkMap(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                         std::vector<LintFinding>& findings);
    static void checkLevels(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                            std::vector<LintFinding>& findings);
    static void checkCards(const std::string& path, pugi::xml_node root, const LineOf& lineOf,
                           std::vector<LintFinding>& findings);
};
