#include "app/core/Macros.h"

#include <algorithm>
#include <cstdint>

namespace {

ParamCollection& macroTable() {
    static ParamCollection table;
    return table;
}

std::uint64_t changes = 0;

// A value may refer to itself, directly or through other macros, and values are not only content:
// server texts are stored as macros too. So a name already on the current expansion path, a path
// deeper than kMaxDepth, or any lookup past kMaxLookups reads as the bare name, like an unknown
// macro. Replacing "##name##" by "name" shrinks the text, so the scan always ends.
constexpr std::size_t kMaxDepth = 32;
constexpr int kMaxLookups = 4096;

class Expansion {
public:
    std::string expand(std::string_view text) {
        std::string result(text);
        std::size_t from = 0;
        for (;;) {
            std::size_t open = result.find("##", from);
            if (open == std::string::npos) break;
            std::size_t close = result.find("##", open + 2);
            if (close == std::string::npos) break;
            std::string value = valueOf(std::string_view(result).substr(open + 2, close - open - 2));
            result.replace(open, close + 2 - open, value);
            // Nothing before `open` starts a "##", but its last byte may now pair with the value.
            from = open > 0 ? open - 1 : 0;
        }
        return result;
    }

private:
    std::string valueOf(std::string_view name) {
        const std::string* stored = macroTable().find(name);
        if (!stored || lookups_ >= kMaxLookups || path_.size() >= kMaxDepth ||
            std::find(path_.begin(), path_.end(), name) != path_.end())
            return std::string(name);
        ++lookups_;
        path_.emplace_back(name);
        std::string value = expand(*stored);
        path_.pop_back();
        return value;
    }

    std::vector<std::string> path_;
    int lookups_ = 0;
};

// Most texts refer to macros whose values hold no '#'. Then no replacement can form a new "##"
// with what surrounds it (the text just before a reference never ends in '#', or the scan
// would have stopped there), so one pass gives what restarting after every replacement gives.
// A value with a '#', or very many references, is left to the full expansion: false, with `out`
// unspecified.
bool expandInOnePass(std::string_view text, std::string& out) {
    out.clear();
    std::size_t from = 0;
    int references = 0;
    for (;;) {
        std::size_t open = text.find("##", from);
        std::size_t close = open == std::string_view::npos ? open : text.find("##", open + 2);
        if (close == std::string_view::npos) {
            out.append(text.substr(from));
            return true;
        }
        std::string_view name = text.substr(open + 2, close - open - 2);
        const std::string* stored = macroTable().find(name);
        std::string_view value = stored ? std::string_view(*stored) : name;
        if (value.find('#') != std::string_view::npos || ++references > kMaxLookups) return false;
        out.append(text.substr(from, open - from));
        out.append(value);
        from = close + 2;
    }
}

}  // namespace

void Macros::set(std::string_view name, std::string_view value) {
    const std::string* stored = macroTable().find(name);
    if (stored && *stored == value) return;
    macroTable().set(name, value, true);
    ++changes;
}

std::string Macros::get(std::string_view name) {
    return std::string(lookup(name));
}

std::string_view Macros::lookup(std::string_view name) {
    const std::string* value = macroTable().find(name);
    return value ? std::string_view(*value) : std::string_view();
}

void Macros::erase(std::string_view name) {
    macroTable().erase(name);
    ++changes;
}

void Macros::clear() {
    macroTable().clear();
    ++changes;
}

std::uint64_t Macros::generation() {
    return changes;
}

std::string Macros::parse(std::string_view text) {
    if (text.find("##") == std::string_view::npos) return std::string(text);
    std::string result;
    if (expandInOnePass(text, result)) return result;
    return Expansion().expand(text);
}

const ParamCollection& Macros::table() {
    return macroTable();
}

Macros::Temporal::Temporal(std::vector<std::pair<std::string, std::string>> macros)
    : macros_(std::move(macros)) {
    for (const auto& [name, value] : macros_) Macros::set(name, value);
}

Macros::Temporal::~Temporal() {
    for (const auto& [name, value] : macros_) Macros::erase(name);
}
