#pragma once

#include <string>
#include <string_view>
#include <vector>

// For content checks: the known name nearest to a misspelt one, by edit distance, when it is close
// enough to be the one meant (a third of the name's letters, at least one); "" otherwise.
std::string nearestName(std::string_view name, const std::vector<std::string_view>& known);

// "; did you mean \"...\"?" for the nearest known name, or "" when none is near.
std::string didYouMean(std::string_view name, const std::vector<std::string_view>& known);
