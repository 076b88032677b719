#include "LayerBuilder.h"
#include "platform/core/Error.h"
#include "sprite/FramePng.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <memory>

namespace quarnel::sprite {
namespace {

using test::Frame;
using test::Layer;
using test::Put;

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 3>> pixels;  // top row first
};

Decoded Decode(const std::vector<std::uint8_t>& png) {
    Decoded out;
    int channels = 0;
    stbi_uc* rgb = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &out.width, &out.height, &channels, 3);
    if (!rgb) return out;
    for (int i = 0; i < out.width * out.height; ++i) out.pixels.push_back({rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]});
    stbi_image_free(rgb);
    return out;
}

TEST(FramePngTest, WritesTheFrameUprightWithGreenOutsideTheBlock) {
    auto jmp = Layer(ERolePart::Body);
    // A 3 x 2 canvas with a 2 x 1 block at column 1 of the top row.
    Put(*jmp, 4, {Frame(3, 2, 1, 0, 2, 1, {10, 60})});
    const auto png = FramePng::Encode(*jmp, 4, 0);
    ASSERT_TRUE(png);
    const Decoded picture = Decode(*png);
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    const std::array<std::uint8_t, 3> green{0, 255, 0};
    // Palette entry i is (i, 100, 200 - i / 2).
    const std::vector<std::array<std::uint8_t, 3>> expected = {
        green, {10, 100, 195}, {60, 100, 170},  //
        green, green,          green,           //
    };
    EXPECT_EQ(picture.pixels, expected);
}

TEST(FramePngTest, NoSuchFrameIsNoPicture) {
    auto jmp = Layer(ERolePart::Body);
    Put(*jmp, 0, {Frame(2, 2, 0, 0, 2, 2, {1, 2, 3, 4}), Frame(0, 0, 0, 0, 0, 0, {})});
    EXPECT_FALSE(FramePng::Encode(*jmp, 0, -1));
    EXPECT_FALSE(FramePng::Encode(*jmp, 0, 1)) << "a frame without pixels";
    EXPECT_FALSE(FramePng::Encode(*jmp, 5, 0)) << "an animation without frames";
}

// Sides come from the sprite's file: a frame no PNG or raster buffer holds
// is refused before any buffer is made.
TEST(FramePngTest, RefusesSidesNoOutputHoldsBeforeMakingABuffer) {
    struct Case {
        const char* what;
        std::int32_t width, height;
    } const cases[] = {
        {"a negative width", -4, 3},
        {"a negative height", 3, -4},
        // (15000 * 3 + 1) * 15000 bytes filtered, though a raster buffer holds it.
        {"past the PNG writer's int sizes", 15000, 15000},
        {"past a raster buffer", 37838, 37838},
    };
    for (const Case& c : cases) {
        auto jmp = Layer(ERolePart::Body);
        Put(*jmp, 0, {Frame(c.width, c.height, 0, 0, 1, 1, {20})});
        EXPECT_THROW(FramePng::Encode(*jmp, 0, 0), platform::ArgumentError) << c.what;
        EXPECT_TRUE(jmp->rawData.empty()) << c.what;
    }
}

}  // namespace
}  // namespace quarnel::sprite
