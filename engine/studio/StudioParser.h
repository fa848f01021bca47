#pragma once

#include <string_view>
#include <vector>

#include "engine/studio/StudioData.h"

namespace engine {

// Reads the XML text of an editor scene file. Content errors are logged under the tag "Studio"
// with `source` (the file name) and skipped: an unknown kind drops that element and its subtree,
// a malformed value drops that attribute or key. Only a text that is not XML, has no <studio>
// element or no usable root node fails as a whole.
class StudioParser {
public:
    // Nesting deeper than this is dropped: trees that deep cannot be shown anyway.
    static constexpr int kMaxDepth = 64;

    static bool parse(std::string_view xml, std::string_view source, std::vector<StudioNodeData>& nodes,
                      TimelineData& timeline);
};

}  // namespace engine
