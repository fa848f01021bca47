/*
 * Turns the one-line text form into sorted pairs and back, with values passing through macro
 * expansion on the way in. Macros keeps its own table in a ParamCollection, so the two classes
 * call each other: parse here hands values to Macros::parse, which looks names up with find.
 */
#include "app/core/ParamCollection.h"

#include <algorithm>

#include "app/core/Macros.h"

namespace {
constexpr char kEscapedComma = '\x01';
}

void ParamCollection::parse(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        std::string_view piece = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        start = comma == std::string_view::npos ? text.size() : comma + 1;

        // The first colon ends the key, so "a:b:c" stores "b:c" under a, and "a" alone stores an
        // empty value.
        std::size_t colon = piece.find(':');
        std::string_view key = piece.substr(0, colon);
        if (key.empty()) continue;
        std::string value(colon == std::string_view::npos ? std::string_view{} : piece.substr(colon + 1));
        // Must follow the split at commas, or a restored comma would cut its own value in two.
        std::replace(value.begin(), value.end(), kEscapedComma, ',');
        set(key, Macros::parse(value), true);
    }
}

std::string ParamCollection::string() const {
    std::string text;
    for (const auto& [key, value] : values_) {
        if (!text.empty()) text += ',';
        text += key;
        if (value.empty()) continue;
        text += ':';
        // Marks where the value begins, so that the separators already written keep their commas.
        std::size_t valueStart = text.size();
        text += value;
        std::replace(text.begin() + valueStart, text.end(), ',', kEscapedComma);
    }
    return text;
}

std::string ParamCollection::get(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(defaultValue);
}

const std::string* ParamCollection::find(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

void ParamCollection::set(std::string_view key, std::string_view value, bool replace) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), Macros::parse(value));
    else if (replace)
        it->second.assign(value);
}

void ParamCollection::erase(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}
