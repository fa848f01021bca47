#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/core/IntrusivePtr.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/TextLayout.h"

// Bitmap font files come with content packs: parsing and laying text out with whatever they
// describe must never crash or hang.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    IntrusivePtr<engine::BitmapFont> font = engine::BitmapFont::parse(text, "fonts");
    if (font) {
        engine::TextStyle style;
        style.maxWidth = 50;
        style.hAlign = engine::TextHAlign::Center;
        font->place(text.substr(0, 64), style);
    }
    return 0;
}
