#pragma once

#include <string_view>

// Orders card names as the catalogue lists cards: by rarity, then by name. Names the catalogue
// lacks count as rarity 0.
struct CompareCard {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
