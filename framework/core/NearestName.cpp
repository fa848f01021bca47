#include "framework/core/NearestName.h"

#include <algorithm>

namespace {

constexpr std::size_t kLongestName = 48;

// Levenshtein distance, with adjacent swaps counting as one edit ("rotatoin").
std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}

}  // namespace

std::string nearestName(std::string_view name, const std::vector<std::string_view>& known) {
    // Names are a few letters long; a long one is no misspelling of them, and comparing it with
    // each would cost its length times theirs.
    if (name.size() > kLongestName) return {};
    std::size_t limit = std::max<std::size_t>(1, name.size() / 3);
    std::string_view best;
    std::size_t bestDistance = limit + 1;
    for (std::string_view candidate : known) {
        if (candidate.empty() || candidate == name) continue;
        // The lengths alone tell that these are further apart than the limit.
        std::size_t gap =
            candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        if (gap > limit || candidate.size() > kLongestName) continue;
        std::size_t d = distance(name, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return std::string(best);
}

std::string didYouMean(std::string_view name, const std::vector<std::string_view>& known) {
    std::string nearest = nearestName(name, known);
    return nearest.empty() ? std::string() : "; did you mean \"" + nearest + "\"?";
}
