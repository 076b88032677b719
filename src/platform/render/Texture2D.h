#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/TextureFormat.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quarnel::platform {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// A texture: size, format code, filtering and its raw bytes in the GPU layout
// of the format (rows from the bottom, as the engine stores them). Formats we
// decode can be read back pixel by pixel; compressed GPU formats are kept as
// bytes and read back as a placeholder colour.
class Texture2D : public Object {
public:
    // Throws ArgumentError for a non-positive size.
    Texture2D(int width, int height, int formatCode = static_cast<int>(TextureFormat::RGBA32), bool mipmaps = false);

    int width() const { return width_; }
    int height() const { return height_; }
    int formatCode() const { return formatCode_; }
    bool mipmaps() const { return mipmaps_; }
    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode mode) { filterMode_ = mode; }
    float mipMapBias = 0;
    // A texture kept only on the GPU: reading its pixels throws StateError.
    bool readable = true;

    // Replaces the raw bytes. For decodable formats the length must be
    // width * height * bytes per pixel (ArgumentError otherwise).
    void LoadRawTextureData(std::span<const std::uint8_t> bytes);
    const std::vector<std::uint8_t>& rawData() const { return data_; }
    // Uploads pending changes; counts uploads so tests can see them.
    void Apply() { ++applyCount_; }
    int applyCount() const { return applyCount_; }

    // Decodes PNG or JPEG bytes into RGBA32, resizing the texture. False when
    // the bytes are not a picture; the texture is then unchanged.
    bool LoadImage(std::span<const std::uint8_t> encoded);

    // x to the right, y up from the bottom row. Throws StateError when the
    // texture is not readable.
    Color GetPixel(int x, int y) const;
    // The same for the drawing side, which sees every texture's bytes.
    Color DecodePixel(int x, int y) const;
    std::vector<Color> GetPixels() const;
    void SetPixel(int x, int y, Color color);
    // Writes all pixels (row 0 = bottom row) in the texture's format.
    void SetPixels(std::span<const Color> pixels);
    void Resize(int width, int height, int formatCode);

    std::size_t memorySize() const { return data_.size(); }

private:
    std::size_t Offset(int x, int y, std::size_t bpp) const;

    int width_;
    int height_;
    int formatCode_;
    bool mipmaps_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    std::vector<std::uint8_t> data_;
    int applyCount_ = 0;
};

using Texture2DPtr = std::shared_ptr<Texture2D>;

}  // namespace quarnel::platform
