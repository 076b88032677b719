#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quarnel::platform {

// The engine's numbering of texture formats; these numbers are stored in
// legacy image archives and handed over by scripts.
enum class TextureFormat : int {
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    R16 = 9,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_4x4 = 48,
    RG16 = 62,
    R8 = 63,
};

// Name of a known format code ("RGB565"), or nullopt.
std::optional<std::string_view> TextureFormatName(int code);
// Bytes per pixel for the uncompressed formats we decode; nullopt otherwise.
std::optional<std::size_t> BytesPerPixel(TextureFormat format);

}  // namespace quarnel::platform
