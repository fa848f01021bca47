#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/ParamCollection.h"

// The process-wide macro table of the scene descriptions: "##name##" in any description text is
// replaced by the macro's value, or by the bare name when no such macro is set. The scene loader
// reaches it as `xmlLoader::macros`.
class Macros {
public:
    static void set(std::string_view name, std::string_view value);
    static std::string get(std::string_view name);
    // The stored value without a copy (not expanded, as get); "" when absent. Valid until the macro
    // changes.
    static std::string_view lookup(std::string_view name);
    static void erase(std::string_view name);
    static void clear();
    static std::string parse(std::string_view text);
    static const ParamCollection& table();
    // Changes whenever a value does, so that an expansion can be kept while it holds.
    static std::uint64_t generation();

    // Macros defined for a scope: set on creation, erased on destruction.
    class Temporal {
    public:
        explicit Temporal(std::vector<std::pair<std::string, std::string>> macros);
        ~Temporal();
        Temporal(const Temporal&) = delete;
        Temporal& operator=(const Temporal&) = delete;

    private:
        std::vector<std::pair<std::string, std::string>> macros_;
    };
};
