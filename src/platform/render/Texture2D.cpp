/*
 * Converts between Color values and a texture's raw bytes, with BytesPerPixel deciding whether a
 * format can be accessed pixel by pixel. Resize sets size, format and a zeroed buffer together,
 * and both the constructor and LoadImage go through it. Reads end in DecodePixel and writes in
 * SetPixel; both find the bytes with Offset and hand them to the matching case of Decode or
 * Encode. Formats without a pixel size keep whatever bytes they are given, read as magenta and
 * ignore pixel writes.
 */
#include "platform/render/Texture2D.h"

#include "platform/core/Error.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace quarnel::platform {
namespace {

// Clamps before scaling, so out-of-range colours saturate instead of wrapping, and rounds to
// nearest: 0.5 gives 127.5, stored as 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
unsigned ToBits(float v, unsigned max) {
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(max)));
}
// Assembles the low byte first whatever the host's byte order, and works at odd addresses: bytes
// 00 F8 give 0xF800.
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Write16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// Channels a format lacks read as 0 and missing alpha as 1, except Alpha8, which reads as white
// with the stored alpha. Must mirror Encode case by case, or a colour written would come back with
// its channels swapped.
Color Decode(TextureFormat format, const std::uint8_t* p) {
    auto n = [](unsigned v, unsigned max) { return static_cast<float>(v) / static_cast<float>(max); };
    switch (format) {
    case TextureFormat::Alpha8: return {1, 1, 1, n(p[0], 255)};
    case TextureFormat::R8: return {n(p[0], 255), 0, 0, 1};
    case TextureFormat::RG16: return {n(p[0], 255), n(p[1], 255), 0, 1};
    case TextureFormat::R16: return {n(Read16(p), 65535), 0, 0, 1};
    case TextureFormat::RGB565: {
        unsigned v = Read16(p);
        // Each field is divided by its own maximum, so full intensity is exactly 1 at either
        // width: 0xF800 has 31 in the top five bits and decodes to pure red.
        return {n(v >> 11, 31), n((v >> 5) & 63, 63), n(v & 31, 31), 1};
    }
    case TextureFormat::RGBA4444: {
        unsigned v = Read16(p);
        return {n(v >> 12, 15), n((v >> 8) & 15, 15), n((v >> 4) & 15, 15), n(v & 15, 15)};
    }
    case TextureFormat::ARGB4444: {
        unsigned v = Read16(p);
        return {n((v >> 8) & 15, 15), n((v >> 4) & 15, 15), n(v & 15, 15), n(v >> 12, 15)};
    }
    case TextureFormat::RGB24: return {n(p[0], 255), n(p[1], 255), n(p[2], 255), 1};
    case TextureFormat::RGBA32: return {n(p[0], 255), n(p[1], 255), n(p[2], 255), n(p[3], 255)};
    case TextureFormat::ARGB32: return {n(p[1], 255), n(p[2], 255), n(p[3], 255), n(p[0], 255)};
    case TextureFormat::BGRA32: return {n(p[2], 255), n(p[1], 255), n(p[0], 255), n(p[3], 255)};
    default: return {1, 0, 1, 1};
    }
}

// Channels the format has no room for are dropped. Values are rounded to the format's steps, so a
// colour read back may differ slightly: red 0.5 in RGB565 is stored as 16 and returns as 16/31,
// about 0.516.
void Encode(TextureFormat format, std::uint8_t* p, Color c) {
    switch (format) {
    case TextureFormat::Alpha8: p[0] = ToByte(c.a); break;
    case TextureFormat::R8: p[0] = ToByte(c.r); break;
    case TextureFormat::RG16: p[0] = ToByte(c.r); p[1] = ToByte(c.g); break;
    case TextureFormat::R16: Write16(p, ToBits(c.r, 65535)); break;
    case TextureFormat::RGB565: Write16(p, (ToBits(c.r, 31) << 11) | (ToBits(c.g, 63) << 5) | ToBits(c.b, 31)); break;
    case TextureFormat::RGBA4444:
        Write16(p, (ToBits(c.r, 15) << 12) | (ToBits(c.g, 15) << 8) | (ToBits(c.b, 15) << 4) | ToBits(c.a, 15));
        break;
    case TextureFormat::ARGB4444:
        Write16(p, (ToBits(c.a, 15) << 12) | (ToBits(c.r, 15) << 8) | (ToBits(c.g, 15) << 4) | ToBits(c.b, 15));
        break;
    case TextureFormat::RGB24: p[0] = ToByte(c.r); p[1] = ToByte(c.g); p[2] = ToByte(c.b); break;
    case TextureFormat::RGBA32: p[0] = ToByte(c.r); p[1] = ToByte(c.g); p[2] = ToByte(c.b); p[3] = ToByte(c.a); break;
    case TextureFormat::ARGB32: p[0] = ToByte(c.a); p[1] = ToByte(c.r); p[2] = ToByte(c.g); p[3] = ToByte(c.b); break;
    case TextureFormat::BGRA32: p[0] = ToByte(c.b); p[1] = ToByte(c.g); p[2] = ToByte(c.r); p[3] = ToByte(c.a); break;
    default: break;
    }
}

}  // namespace

Texture2D::Texture2D(int width, int height, int formatCode, bool mipmaps)
    : width_(width), height_(height), formatCode_(formatCode), mipmaps_(mipmaps) {
    Resize(width, height, formatCode);
}

void Texture2D::Resize(int width, int height, int formatCode) {
    // Checked before any member changes, so a rejected size leaves the existing texture intact.
    if (width <= 0 || height <= 0) {
        throw ArgumentError("texture size must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
    }
    width_ = width;
    height_ = height;
    formatCode_ = formatCode;
    auto bpp = BytesPerPixel(static_cast<TextureFormat>(formatCode));
    // Old pixels are discarded, not rescaled. A 2x2 RGB565 texture gets 8 zero bytes, one level
    // only even with mipmaps set; formats without a pixel size start empty until raw data is
    // loaded.
    data_.assign(bpp ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * *bpp : 0, 0);
}

void Texture2D::LoadRawTextureData(std::span<const std::uint8_t> bytes) {
    // Formats without a pixel size skip the length check, as no expected length can be computed
    // for them here.
    if (auto bpp = BytesPerPixel(static_cast<TextureFormat>(formatCode_))) {
        std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * *bpp;
        if (bytes.size() != expected) {
            throw ArgumentError("raw texture data of " + std::to_string(bytes.size()) + " bytes, expected " +
                                std::to_string(expected));
        }
    }
    data_.assign(bytes.begin(), bytes.end());
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> encoded) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand every picture to RGBA, whatever channel count it reports, which
    // is what the row size below relies on.
    stbi_uc* pixels = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    if (!pixels) return false;
    Resize(w, h, static_cast<int>(TextureFormat::RGBA32));
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // stb delivers the top row first while data_ starts at the bottom, so rows are copied in
        // reverse: with h = 3, row 0 comes from decoded row 2.
        std::copy_n(pixels + static_cast<std::size_t>(h - 1 - y) * row, row, data_.data() + static_cast<std::size_t>(y) * row);
    }
    stbi_image_free(pixels);
    return true;
}

// Clamping makes reads outside the texture repeat the nearest edge pixel. In a 4-wide texture with
// 2 bytes per pixel, (1, 2) lies at (2 * 4 + 1) * 2 = 18.
std::size_t Texture2D::Offset(int x, int y, std::size_t bpp) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * bpp;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!readable) throw StateError("texture '" + name() + "' is not readable");
    return DecodePixel(x, y);
}

Color Texture2D::DecodePixel(int x, int y) const {
    auto format = static_cast<TextureFormat>(formatCode_);
    auto bpp = BytesPerPixel(format);
    if (!bpp || data_.empty()) return {1, 0, 1, 1};
    return Decode(format, data_.data() + Offset(x, y, *bpp));
}

// Returns the bottom row first, the order SetPixels expects. Going through GetPixel means an
// unreadable texture throws here too.
std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> pixels;
    pixels.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) pixels.push_back(GetPixel(x, y));
    }
    return pixels;
}

void Texture2D::SetPixel(int x, int y, Color color) {
    auto format = static_cast<TextureFormat>(formatCode_);
    auto bpp = BytesPerPixel(format);
    // Unlike reads, writes outside the texture are dropped; without this test the clamp in Offset
    // would smear them onto the edge pixels.
    if (!bpp || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Encode(format, data_.data() + Offset(x, y, *bpp), color);
}

void Texture2D::SetPixels(std::span<const Color> pixels) {
    // The exact count keeps the index below in bounds, and is checked before the first write so a
    // mismatch changes nothing.
    if (pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        throw ArgumentError("SetPixels needs exactly width * height colours");
    }
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) SetPixel(x, y, pixels[static_cast<std::size_t>(y) * width_ + x]);
    }
}

}  // namespace quarnel::platform
