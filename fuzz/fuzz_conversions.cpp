// Number, range, point, size, rectangle, colour and stretch texts. Nothing may crash or recurse
// without end; points from outside are finite and read back exactly as they are written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/core/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    strToInt(text);
    strTo<std::uint64_t>(text);
    if (!std::isfinite(strToFloat(text))) std::abort();
    strToPoint(text);
    strToRect(text);
    strToColor3B(text);
    strToColor4B(text);
    strToStrech(text);

    if (std::optional<engine::Vec2> point = strToPointStrict(text)) {
        if (!std::isfinite(point->x) || !std::isfinite(point->y)) std::abort();
        std::string written = pointToStr(*point);
        std::optional<engine::Vec2> again = strToPointStrict(written);
        if (!again || pointToStr(*again) != written) std::abort();
    }
    return 0;
}
