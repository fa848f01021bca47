#include <cstddef>
#include <cstdint>

#include "engine/resources/Image.h"

// Images arrive with content packs and downloads: decoding any bytes must fail cleanly and fast.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image = engine::Image::decode(data, size);
    if (!image.empty()) image.premultiplyAlpha();
    return 0;
}
