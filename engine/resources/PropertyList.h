#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/resources/PlistValue.h"

namespace engine {

// Reads XML property lists: language packs, atlas descriptions. Files come from disk, so a
// broken document gives what could be read before the damage (often None) and one log line,
// never a crash; values that do not parse (an integer "12x", an unknown element, a key without
// a value) are left out of their container.
class PropertyList {
public:
    // The root value: the element inside <plist>, or the document element itself when there is
    // no <plist> wrapper. `origin` names the source in log lines.
    static PlistValue parse(std::string_view xml, std::string_view origin = "buffer");
    // Reads `name` through FileUtils; a missing file gives None.
    static PlistValue load(std::string_view name);

    // Strict readers of the texts atlases use: "{x,y}", "{w,h}" and "{{x,y},{w,h}}". Spaces
    // between the parts are allowed; anything else, a non-finite number or a negative size fails.
    static std::optional<Vec2> parsePoint(std::string_view text);
    static std::optional<Size> parseSize(std::string_view text);
    static std::optional<Rect> parseRect(std::string_view text);
};

}  // namespace engine
