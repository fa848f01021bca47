#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the battle screen needs besides its descriptions: the atlases a battle draws from, and the
// temporary macros the code sets around building each of its descriptions (with a value of the
// kind it sets), so that tools can build those descriptions as the battle does.
class BattleResources {
public:
    using Macro = std::pair<std::string_view, std::string_view>;
    struct Description {
        std::string_view path;
        std::vector<Macro> macros;
    };

    // An atlas file and the alias its frames are named under ("alias::frame.png").
    struct Atlas {
        std::string_view file;
        std::string_view alias;
    };
    static const std::vector<Atlas>& atlases();
    // Loads every battle atlas that is not loaded yet.
    static void loadAtlases();
    static const std::vector<Description>& descriptions();
    // The macros the description at path is built with; empty for other files.
    static std::vector<Macro> macrosFor(std::string_view path);
};
