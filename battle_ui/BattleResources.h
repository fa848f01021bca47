#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The one table of the macros the battle defines for its descriptions, each with a value of the kind
// it sets: those it defines while it runs, which any description may name, and the temporary ones
// it sets around building a particular description; so that tools build those descriptions as the
// battle does. The atlases a battle draws from are listed in BattleAtlases.h.
class BattleResources {
public:
    using Macro = std::pair<std::string_view, std::string_view>;
    struct Description {
        std::string_view path;
        std::vector<Macro> macros;
    };

    // Macros the battle defines while it runs, which any of its descriptions may name, each with a
    // value it may take.
    static const std::vector<Macro>& runTimeMacros();
    static const std::vector<Description>& descriptions();
    // The macros the description at path is built with; empty for other files.
    static std::vector<Macro> macrosFor(std::string_view path);
};
