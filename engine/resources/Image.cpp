/*
 * Holds pictures as tightly packed rows of four bytes, red, green, blue, alpha, top row first, and
 * decodes, saves and edits them. Decoding checks the format and size in the header bytes before
 * SDL_image sees the data, then converts the result to the one layout that the pixel methods
 * index. Failure gives an empty image rather than an error code. blendOver works on straight
 * alpha, so it must run before premultiplyAlpha.
 */
#include "engine/resources/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {

Image::Image(int width, int height, Color4B fill)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::size_t(width_) * height_ * 4) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
    // An image with one side 0 has no pixels, so both sides become 0: 5 by 0 turns into 0 by 0.
    if (pixels_.empty()) width_ = height_ = 0;
}

namespace {
enum class Format { Unknown, Png, Jpeg };

// Larger pictures are refused before decoding: a few header bytes must not make us allocate
// gigabytes. No GPU takes textures past 16384 texels a side anyway.
constexpr std::uint32_t kMaxSide = 16384;
// 67,108,864 pixels, or 256 MiB at four bytes each. 16384 by 4096 just fits, while 16384 by 16384
// passes the side limit but is refused here.
constexpr std::uint64_t kMaxPixels = 64ull << 20;

bool sizeAllowed(std::uint32_t width, std::uint32_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           std::uint64_t(width) * height <= kMaxPixels;
}

// Each step shifts the earlier bytes up by eight bits: 0x01, 0x02 gives 0x0102, or 258. `bytes`
// must be at most 4, and the caller checks that they exist.
std::uint32_t bigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

// The frame size from a JPEG's start-of-frame segment; false when there is none.
bool jpegSize(const std::uint8_t* bytes, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
    // Starts after the two-byte start marker that sniff has already matched, then hops from
    // segment to segment.
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (bytes[pos] != 0xFF) return false;
        std::uint8_t marker = bytes[pos + 1];
        // Extra 0xFF bytes may pad the space before a marker, so the scan moves by one byte only.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        // These markers stand alone, with no length field to follow.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        std::uint32_t length = bigEndian(bytes + pos + 2, 2);
        // C4, C8 and CC lie in the same range but are not frame headers, so reading a size from
        // them would give nonsense.
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Counted from the marker: two bytes of marker, two of length, one of sample
            // precision, then height at 5 and width at 7, so nine bytes must be present.
            if (length < 7 || pos + 9 > size) return false;
            height = bigEndian(bytes + pos + 5, 2);
            width = bigEndian(bytes + pos + 7, 2);
            return true;
        }
        if (length < 2) return false;
        // The length counts its own two bytes but not the marker. A segment of length 16 at
        // position 2 is followed by one at 20.
        pos += 2 + length;
    }
    return false;
}

// Only PNG and JPEG are content formats. A PNG must open with its IHDR chunk: libpng spends
// seconds on some damaged headers before it gives up, so those are turned away here.
Format sniff(const std::uint8_t* bytes, std::size_t size) {
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::uint32_t width = 0, height = 0;
    // 33 bytes cover the 8-byte signature, the chunk's length and type (8), its data (13) and its
    // checksum (4). Width and height open the data, at 16 and 20.
    if (size >= 33 && std::memcmp(bytes, png, sizeof png) == 0) {
        width = bigEndian(bytes + 16, 4);
        height = bigEndian(bytes + 20, 4);
        return sizeAllowed(width, height) ? Format::Png : Format::Unknown;
    }
    if (size >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return jpegSize(bytes, size, width, height) && sizeAllowed(width, height) ? Format::Jpeg
                                                                                  : Format::Unknown;
    }
    return Format::Unknown;
}
}  // namespace

Image Image::decode(const void* data, std::size_t size) {
    Image image;
    // SDL takes the size as an int, so larger input would not survive the cast.
    if (!data || size == 0 || size > std::size_t(INT32_MAX)) return image;
    Format format = sniff(static_cast<const std::uint8_t*>(data), size);
    if (format == Format::Unknown) return image;
    SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
    if (!stream) return image;
    SDL_Surface* decoded = format == Format::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
    // The two loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(stream);
    if (!decoded) return image;
    // RGBA32 names the byte order in memory, whatever the machine's endianness, which is what
    // pixel and setPixel rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return image;
    if (rgba->w > 0 && rgba->h > 0) {
        image = Image(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        // Copied row by row because a surface's pitch may be larger than width * 4, while our rows
        // have no padding.
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(image.pixels_.data() + std::size_t(y) * rgba->w * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                        std::size_t(rgba->w) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return image;
}

Image Image::load(const std::string& path) {
    std::vector<std::uint8_t> bytes = FileUtils::shared().readBytes(path);
    Image image = decode(bytes.data(), bytes.size());
    if (image.empty()) Log::format("image", "cannot decode image: [%s]", path.c_str());
    return image;
}

bool Image::savePng(const std::string& path) const {
    if (empty()) return false;
    // The surface borrows our pixels instead of copying them, and freeing it leaves them alone.
    // The cast is needed because SDL takes a non-const pointer; saving only reads.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) Log::format("image", "cannot write PNG: [%s]", path.c_str());
    return ok;
}

Color4B Image::pixel(int x, int y) const {
    // Outside the image reads give transparent black and setPixel does nothing, so callers need
    // not clip.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = pixels_.data() + (std::size_t(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (std::size_t(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Scales each colour by alpha / 255, with 127 added to round to nearest: 255 at alpha 128 becomes
// (32640 + 127) / 255 = 128. A second call would darken translucent pixels again.
void Image::premultiplyAlpha() {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        if (a == 255) continue;
        for (int k = 0; k < 3; ++k) pixels_[i + k] = std::uint8_t((pixels_[i + k] * a + 127) / 255);
    }
}

void Image::flipVertically() {
    std::size_t row = std::size_t(width_) * 4;
    std::vector<std::uint8_t> swap(row);
    // Stops at half the height, as going further would swap the rows back. With five rows, two
    // pairs change places and the middle one stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* top = pixels_.data() + y * row;
        std::uint8_t* bottom = pixels_.data() + (height_ - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
}

void Image::blendOver(const Image& source, int x0, int y0) {
    // The overlap in source coordinates. A source 10 wide at x0 = -3 on an image 5 wide gives xs =
    // 3 and xe = 8, so columns 3 to 7 land on 0 to 4. With no overlap the loops do not run.
    int xs = std::max(0, -x0), ys = std::max(0, -y0);
    int xe = std::min(source.width_, width_ - x0), ye = std::min(source.height_, height_ - y0);
    for (int y = ys; y < ye; ++y) {
        const std::uint8_t* s = source.pixels_.data() + (std::size_t(y) * source.width_ + xs) * 4;
        std::uint8_t* d = pixels_.data() + (std::size_t(y + y0) * width_ + xs + x0) * 4;
        for (int x = xs; x < xe; ++x, s += 4, d += 4) {
            unsigned sa = s[3];
            if (sa == 0) continue;
            unsigned da = d[3];
            // Straight alpha: out = (src * sa + dst * da * (1 - sa)) / outA.
            unsigned inv = 255 - sa;
            unsigned outA255 = sa * 255 + da * inv;  // alpha scaled by 255
            if (outA255 == 0) continue;
            // Both terms carry the factor 255 that outA255 has, so it cancels out. White at alpha
            // 128 over opaque black gives outA255 = 65025 and 255 * 128 * 255 / 65025 = 128. The
            // sum stays below 2^24, so it fits an unsigned.
            for (int k = 0; k < 3; ++k) d[k] = std::uint8_t((s[k] * sa * 255 + d[k] * da * inv) / outA255);
            d[3] = std::uint8_t((outA255 + 127) / 255);
        }
    }
}

}  // namespace engine
