#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// CPU pixels: RGBA8, rows from the top of the picture down. Decoding and PNG writing go through
// SDL2_image, so every format it reads (PNG, JPEG) loads the same way. An empty image is the failure value.
class Image {
public:
    Image() = default;
    Image(int width, int height, Color4B fill = {0, 0, 0, 0});

    // Empty on undecodable data; never throws.
    static Image decode(const void* data, std::size_t size);
    // Reads the file through the resource lookup; empty when it is missing or not an image.
    static Image load(const std::string& path);
    bool savePng(const std::string& path) const;

    bool empty() const { return pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::size_t byteSize() const { return pixels_.size(); }

    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);

    void premultiplyAlpha();
    void flipVertically();
    // Writes `source` with its top-left corner at (x, y), clipped to this image, "source over"
    // with straight alpha on both sides.
    void blendOver(const Image& source, int x, int y);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
