/*
 * Checks Texture2D from raw bytes up to colours. A format code decides how SetPixel packs a colour
 * into the stored bytes and how GetPixel unpacks it; LoadRawTextureData replaces those bytes
 * directly, and LoadImage decodes a picture and takes over its size. ETC data is held but not
 * decoded, so reading it gives a placeholder colour. Row 0 is the bottom row.
 */
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

namespace quarnel::platform {
namespace {

TEST(Texture2D, PackedFormatsStoreAndReadBackTheirBits) {
    struct Case {
        TextureFormat format;
        Color in;
        // The 16-bit formats store the low byte first: RGB565 red is 31 << 11 = 0xF800, kept as 00
        // F8, and opaque blue in ARGB4444 is 0xF00F, kept as 0F F0. In 8-bit channels 0.5 * 255 =
        // 127.5 rounds up to 128.
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {TextureFormat::RGB565, {1, 0, 0, 1}, {0x00, 0xF8}},
        {TextureFormat::RGB565, {0, 1, 0, 1}, {0xE0, 0x07}},
        {TextureFormat::RGBA4444, {1, 0, 0, 0}, {0x00, 0xF0}},
        {TextureFormat::RGBA4444, {0, 0, 0, 1}, {0x0F, 0x00}},
        {TextureFormat::ARGB4444, {0, 0, 1, 1}, {0x0F, 0xF0}},
        {TextureFormat::RGB24, {1, 0.5f, 0, 1}, {255, 128, 0}},
        {TextureFormat::RGBA32, {0, 0, 1, 0.5f}, {0, 0, 255, 128}},
        {TextureFormat::Alpha8, {1, 1, 1, 0.2f}, {51}},
    };
    for (const Case& c : cases) {
        Texture2D texture(1, 1, static_cast<int>(c.format));
        texture.SetPixel(0, 0, c.in);
        EXPECT_EQ(texture.rawData(), c.bytes) << *TextureFormatName(static_cast<int>(c.format));
        Color out = texture.GetPixel(0, 0);
        // Four bits step by 1/15, so rounding can be off by about 0.033; the tolerance lies just
        // above that.
        EXPECT_NEAR(out.r, c.in.r, 0.04f);
        EXPECT_NEAR(out.g, c.in.g, 0.04f);
        EXPECT_NEAR(out.b, c.in.b, 0.04f);
        // Formats without alpha read back as opaque and Alpha8 reads back as white, so the inputs
        // for them hold those values.
        EXPECT_NEAR(out.a, c.in.a, 0.04f);
    }
}

// The numbers legacy image archives and scripts carry (the engine's own).
TEST(Texture2D, FormatCodesAreTheEngineNumbers) {
    const std::pair<int, const char*> known[] = {
        {1, "Alpha8"},      {3, "RGB24"},        {4, "RGBA32"},    {7, "RGB565"}, {13, "RGBA4444"},
        {32, "PVRTC_RGB4"}, {33, "PVRTC_RGBA4"}, {34, "ETC_RGB4"}, {63, "R8"},       {24, "BC6H"},
        {41, "EAC_R"},      {53, "ASTC_12x12"},  {54, "ASTC_RGBA_4x4"}, {74, "RGBA64"},
    };
    for (const auto& [code, name] : known) {
        EXPECT_EQ(TextureFormatName(code), name) << code;
        EXPECT_EQ(TextureFormatNamed(name), static_cast<TextureFormat>(code)) << name;
    }
    // A code with no format gives an empty optional, not an exception.
    for (int gap : {0, 6, 8, 11, 23, 35, 40, 75}) EXPECT_EQ(TextureFormatName(gap), std::nullopt) << gap;
    EXPECT_EQ(TextureFormatNamed("rgb565"), std::nullopt) << "names are exact";
}

TEST(Texture2D, RawDataMustMatchTheSizeOfDecodableFormats) {
    Texture2D texture(2, 2, static_cast<int>(TextureFormat::RGB565));
    // 2 * 2 pixels of 2 bytes need 8 bytes, so 7 are refused.
    EXPECT_THROW(texture.LoadRawTextureData(std::vector<std::uint8_t>(7)), ArgumentError);
    texture.LoadRawTextureData(std::vector<std::uint8_t>(8, 0xFF));
    EXPECT_EQ(texture.GetPixel(1, 1), (Color{1, 1, 1, 1}));

    Texture2D compressed(4, 4, static_cast<int>(TextureFormat::ETC_RGB4));
    // ETC_RGB4 packs a 4x4 block into 8 bytes, so this is one whole block.
    compressed.LoadRawTextureData(std::vector<std::uint8_t>(8, 1));
    EXPECT_EQ(compressed.memorySize(), 8u);
    EXPECT_EQ(compressed.GetPixel(0, 0), (Color{1, 0, 1, 1})) << "compressed data reads as the placeholder";
    EXPECT_THROW(Texture2D(0, 4), ArgumentError);
}

TEST(Texture2D, LoadImageDecodesPngWithTheBottomRowFirst) {
    // 1x2 PNG: top pixel red, bottom pixel blue.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<std::uint8_t> png;
    // Has no captures, so it converts to the plain function pointer that the writer takes; the
    // vector travels through context.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    ASSERT_NE(stbi_write_png_to_func(append, &png, 1, 2, 4, pixels, 4), 0);
    Texture2D texture(1, 1);
    ASSERT_TRUE(texture.LoadImage(png));
    EXPECT_EQ(texture.width(), 1);
    EXPECT_EQ(texture.height(), 2);
    // PNG stores the top row first, so the blue second row lands at y = 0.
    EXPECT_EQ(texture.GetPixel(0, 0), (Color{0, 0, 1, 1}));
    EXPECT_EQ(texture.GetPixel(0, 1), (Color{1, 0, 0, 1}));

    const std::uint8_t garbage[] = {1, 2, 3};
    // A failed load returns false and leaves the earlier picture in place, still 2 high.
    EXPECT_FALSE(texture.LoadImage(garbage));
    EXPECT_EQ(texture.height(), 2);
}

TEST(Texture2D, AnUnreadableTextureRefusesToBeRead) {
    Texture2D texture(2, 2);
    texture.SetPixel(1, 1, {1, 0, 0, 1});
    EXPECT_EQ(texture.GetPixel(1, 1), (Color{1, 0, 0, 1}));
    texture.readable = false;
    EXPECT_THROW(texture.GetPixel(1, 1), StateError);
    EXPECT_THROW(texture.GetPixels(), StateError);
    EXPECT_EQ(texture.DecodePixel(1, 1), (Color{1, 0, 0, 1})) << "drawing still sees the bytes";
}

}  // namespace
}  // namespace quarnel::platform
