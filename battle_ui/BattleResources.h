#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The temporary macros the code sets around building each of the battle screen's descriptions
// (with a value of the kind it sets), so that tools can build those descriptions as the battle
// does. The atlases a battle draws from are listed in BattleAtlases.h.
class BattleResources {
public:
    using Macro = std::pair<std::string_view, std::string_view>;
    struct Description {
        std::string_view path;
        std::vector<Macro> macros;
    };

    static const std::vector<Description>& descriptions();
    // The macros the description at path is built with; empty for other files.
    static std::vector<Macro> macrosFor(std::string_view path);
};
