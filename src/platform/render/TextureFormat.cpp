/*
 * Translates format codes to names and back through one table, and separately gives the pixel size
 * of the formats that can be accessed pixel by pixel. Having a name does not imply having a size:
 * DXT1 is named but yields no size. Texture2D uses that size to allocate its buffer, check raw
 * data and locate pixels, so an answer here decides how a texture is stored as well as how it is
 * read.
 */
#include "platform/render/TextureFormat.h"

namespace quarnel::platform {
namespace {

// The name views a string literal, so names handed out by TextureFormatName stay valid for the
// whole run.
struct NamedFormat {
    TextureFormat format;
    std::string_view name;
};

// Serves both lookups, so a name and its code cannot drift apart. A format added to the enum but
// not here is treated as unknown in both directions.
constexpr NamedFormat kNamedFormats[] = {
    {TextureFormat::Alpha8, "Alpha8"},
    {TextureFormat::ARGB4444, "ARGB4444"},
    {TextureFormat::RGB24, "RGB24"},
    {TextureFormat::RGBA32, "RGBA32"},
    {TextureFormat::ARGB32, "ARGB32"},
    {TextureFormat::RGB565, "RGB565"},
    {TextureFormat::R16, "R16"},
    {TextureFormat::DXT1, "DXT1"},
    {TextureFormat::DXT5, "DXT5"},
    {TextureFormat::RGBA4444, "RGBA4444"},
    {TextureFormat::BGRA32, "BGRA32"},
    {TextureFormat::RHalf, "RHalf"},
    {TextureFormat::RGHalf, "RGHalf"},
    {TextureFormat::RGBAHalf, "RGBAHalf"},
    {TextureFormat::RFloat, "RFloat"},
    {TextureFormat::RGFloat, "RGFloat"},
    {TextureFormat::RGBAFloat, "RGBAFloat"},
    {TextureFormat::YUY2, "YUY2"},
    {TextureFormat::RGB9e5Float, "RGB9e5Float"},
    {TextureFormat::BC6H, "BC6H"},
    {TextureFormat::BC7, "BC7"},
    {TextureFormat::BC4, "BC4"},
    {TextureFormat::BC5, "BC5"},
    {TextureFormat::DXT1Crunched, "DXT1Crunched"},
    {TextureFormat::DXT5Crunched, "DXT5Crunched"},
    {TextureFormat::PVRTC_RGB2, "PVRTC_RGB2"},
    {TextureFormat::PVRTC_RGBA2, "PVRTC_RGBA2"},
    {TextureFormat::PVRTC_RGB4, "PVRTC_RGB4"},
    {TextureFormat::PVRTC_RGBA4, "PVRTC_RGBA4"},
    {TextureFormat::ETC_RGB4, "ETC_RGB4"},
    {TextureFormat::EAC_R, "EAC_R"},
    {TextureFormat::EAC_R_SIGNED, "EAC_R_SIGNED"},
    {TextureFormat::EAC_RG, "EAC_RG"},
    {TextureFormat::EAC_RG_SIGNED, "EAC_RG_SIGNED"},
    {TextureFormat::ETC2_RGB, "ETC2_RGB"},
    {TextureFormat::ETC2_RGBA1, "ETC2_RGBA1"},
    {TextureFormat::ETC2_RGBA8, "ETC2_RGBA8"},
    {TextureFormat::ASTC_4x4, "ASTC_4x4"},
    {TextureFormat::ASTC_5x5, "ASTC_5x5"},
    {TextureFormat::ASTC_6x6, "ASTC_6x6"},
    {TextureFormat::ASTC_8x8, "ASTC_8x8"},
    {TextureFormat::ASTC_10x10, "ASTC_10x10"},
    {TextureFormat::ASTC_12x12, "ASTC_12x12"},
    {TextureFormat::ASTC_RGBA_4x4, "ASTC_RGBA_4x4"},
    {TextureFormat::ASTC_RGBA_5x5, "ASTC_RGBA_5x5"},
    {TextureFormat::ASTC_RGBA_6x6, "ASTC_RGBA_6x6"},
    {TextureFormat::ASTC_RGBA_8x8, "ASTC_RGBA_8x8"},
    {TextureFormat::ASTC_RGBA_10x10, "ASTC_RGBA_10x10"},
    {TextureFormat::ASTC_RGBA_12x12, "ASTC_RGBA_12x12"},
    {TextureFormat::ETC_RGB4_3DS, "ETC_RGB4_3DS"},
    {TextureFormat::ETC_RGBA8_3DS, "ETC_RGBA8_3DS"},
    {TextureFormat::RG16, "RG16"},
    {TextureFormat::R8, "R8"},
    {TextureFormat::ETC_RGB4Crunched, "ETC_RGB4Crunched"},
    {TextureFormat::ETC2_RGBA8Crunched, "ETC2_RGBA8Crunched"},
    {TextureFormat::ASTC_HDR_4x4, "ASTC_HDR_4x4"},
    {TextureFormat::ASTC_HDR_5x5, "ASTC_HDR_5x5"},
    {TextureFormat::ASTC_HDR_6x6, "ASTC_HDR_6x6"},
    {TextureFormat::ASTC_HDR_8x8, "ASTC_HDR_8x8"},
    {TextureFormat::ASTC_HDR_10x10, "ASTC_HDR_10x10"},
    {TextureFormat::ASTC_HDR_12x12, "ASTC_HDR_12x12"},
    {TextureFormat::RG32, "RG32"},
    {TextureFormat::RGB48, "RGB48"},
    {TextureFormat::RGBA64, "RGBA64"},
};

}  // namespace

// Takes a plain int because the code may match no enumerator: 7 gives "RGB565", while 6 finds no
// entry and gives nullopt.
std::optional<std::string_view> TextureFormatName(int code) {
    for (const NamedFormat& known : kNamedFormats) {
        if (static_cast<int>(known.format) == code) return known.name;
    }
    return std::nullopt;
}

// The match is exact and case-sensitive, so "rgb565" gives nullopt.
std::optional<TextureFormat> TextureFormatNamed(std::string_view name) {
    for (const NamedFormat& known : kNamedFormats) {
        if (known.name == name) return known.format;
    }
    return std::nullopt;
}

// A format given a size here also needs cases in Texture2D's Decode and Encode; otherwise its
// pixels would read as magenta and writes would do nothing.
std::optional<std::size_t> BytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::Alpha8:
    case TextureFormat::R8: return 1;
    case TextureFormat::ARGB4444:
    case TextureFormat::RGBA4444:
    case TextureFormat::RGB565:
    case TextureFormat::R16:
    // RG16 counts both channels together, 8 bits each, so it takes the same 2 bytes as the single
    // 16-bit channel of R16.
    case TextureFormat::RG16: return 2;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::BGRA32: return 4;
    // Also covers uncompressed formats that have no decoder, such as RHalf and RGBA64, not just
    // the block-compressed ones.
    default: return std::nullopt;
    }
}

}  // namespace quarnel::platform
