#pragma once

#include <iterator>

// The property identifiers each subsystem books, so that two never take the same one. A
// subsystem books its properties (xmlLoader::bookProperty) inside its own range; booking an
// identifier that another name holds fails at start.
struct PropertyIdRange {
    const char* owner;
    int first;
    int last;
};

inline constexpr PropertyIdRange kPropertyIdRanges[] = {
    {"framework loader", 20, 86},   {"tutorials", 87, 97}, {"framework nodes", 98, 119}, {"battle", 120, 219},
    {"battle interface", 220, 279}, {"cards", 280, 319},   {"online", 320, 359},         {"meta", 360, 459},
};

// The range that holds an identifier; null for one outside every range.
constexpr const PropertyIdRange* propertyIdRangeOf(int id) {
    for (const PropertyIdRange& range : kPropertyIdRanges)
        if (id >= range.first && id <= range.last) return &range;
    return nullptr;
}

constexpr bool propertyIdRangesAreDisjoint() {
    for (std::size_t i = 0; i < std::size(kPropertyIdRanges); ++i) {
        if (kPropertyIdRanges[i].first > kPropertyIdRanges[i].last) return false;
        for (std::size_t j = i + 1; j < std::size(kPropertyIdRanges); ++j)
            if (kPropertyIdRanges[i].first <= kPropertyIdRanges[j].last &&
                kPropertyIdRanges[j].first <= kPropertyIdRanges[i].last)
                return false;
    }
    return true;
}
static_assert(propertyIdRangesAreDisjoint(), "two subsystems book overlapping property identifiers");
