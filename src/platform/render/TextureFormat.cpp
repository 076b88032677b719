#include "platform/render/TextureFormat.h"

namespace quarnel::platform {

std::optional<std::string_view> TextureFormatName(int code) {
    switch (static_cast<TextureFormat>(code)) {
    case TextureFormat::Alpha8: return "Alpha8";
    case TextureFormat::ARGB4444: return "ARGB4444";
    case TextureFormat::RGB24: return "RGB24";
    case TextureFormat::RGBA32: return "RGBA32";
    case TextureFormat::ARGB32: return "ARGB32";
    case TextureFormat::RGB565: return "RGB565";
    case TextureFormat::R16: return "R16";
    case TextureFormat::DXT1: return "DXT1";
    case TextureFormat::DXT5: return "DXT5";
    case TextureFormat::RGBA4444: return "RGBA4444";
    case TextureFormat::BGRA32: return "BGRA32";
    case TextureFormat::PVRTC_RGB4: return "PVRTC_RGB4";
    case TextureFormat::PVRTC_RGBA4: return "PVRTC_RGBA4";
    case TextureFormat::ETC_RGB4: return "ETC_RGB4";
    case TextureFormat::ETC2_RGB: return "ETC2_RGB";
    case TextureFormat::ETC2_RGBA1: return "ETC2_RGBA1";
    case TextureFormat::ETC2_RGBA8: return "ETC2_RGBA8";
    case TextureFormat::ASTC_4x4: return "ASTC_4x4";
    case TextureFormat::RG16: return "RG16";
    case TextureFormat::R8: return "R8";
    }
    return std::nullopt;
}

std::optional<std::size_t> BytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::Alpha8:
    case TextureFormat::R8: return 1;
    case TextureFormat::ARGB4444:
    case TextureFormat::RGBA4444:
    case TextureFormat::RGB565:
    case TextureFormat::R16:
    case TextureFormat::RG16: return 2;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::BGRA32: return 4;
    default: return std::nullopt;
    }
}

}  // namespace quarnel::platform
