/*
 * Checks the ways a sprite frame reaches the screen: GetRawData into an RGB buffer, Draw into a
 * texture, and Draw onto a raw image through an atlas map. Blocks store rows from the top while
 * buffers and textures run from the bottom, so expected rows are flipped. GetRawData paints stored
 * 0 and 255 and fills around the block with green, whereas Draw skips such values. A missing frame
 * gives an empty or false result, but a short palette, a texture of another size or an oversized
 * canvas throws.
 */
#include "BlobBuilder.h"
#include "LayerBuilder.h"
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"
#include "sprite/Jmp.h"
#include "sprite/RawImageTarget.h"

#include <gtest/gtest.h>

#include <limits>

namespace quarnel::sprite {
namespace {

using platform::Rect;
using platform::Texture2D;
using platform::TextureFormat;
using platform::Vector2;
using test::Filled;
using test::Frame;
using test::Layer;
using test::Put;

// Red repeats the index, so the red byte of a painted pixel tells which palette entry it came
// from.
std::vector<VasheColor> Palette() {
    std::vector<VasheColor> table(256);
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = VasheColor(static_cast<std::uint8_t>(i), 1, 2);
    return table;
}

// Red byte of pixel (x, y), y from the bottom, of an RGB buffer w wide.
int RedAt(std::span<const std::uint8_t> rgb, int w, int x, int y) {
    return rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
}

TEST(JmpRasterTest, GetRawDataPaintsGreenOutsideTheBlock) {
    auto jmp = Layer(ERolePart::Body);
    // 4x3 canvas, 2x2 block at column 1, row 0 from the top.
    Put(*jmp, 0, {Frame(4, 3, 1, 0, 2, 2, {0, 20, 30, 40})});
    auto rgb = jmp->GetRawData(Palette(), 0, 0);
    ASSERT_TRUE(rgb);
    ASSERT_EQ(rgb->size(), 4u * 3u * 3u);
    const std::array<int, 12> expected = {
        // bottom row first; -1 = green
        -1, -1, -1, -1,  //
        -1, 30, 40, -1,  //
        -1, 0,  20, -1,  //
    };
    for (int i = 0; i < 12; ++i) {
        const std::uint8_t* p = rgb->data() + i * 3;
        if (expected[static_cast<std::size_t>(i)] < 0) {
            EXPECT_EQ(std::vector<std::uint8_t>(p, p + 3), (std::vector<std::uint8_t>{0, 255, 0})) << i;
        } else {
            // A stored 0 is painted, not treated as a hole, and comes out with red 8 although
            // Palette() passes 0 for it; its green is still 1.
            EXPECT_EQ(p[0], expected[static_cast<std::size_t>(i)] == 0 ? 8 : expected[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(p[1], 1) << i;
        }
    }
}

TEST(JmpRasterTest, GetRawDataOfAFullBlockHasNoGreen) {
    auto jmp = Layer(ERolePart::Body);
    Put(*jmp, 0, {Filled(3, 2, 255)});
    auto rgb = jmp->GetRawData(Palette(), 0, 0);
    ASSERT_TRUE(rgb);
    for (std::size_t i = 0; i < rgb->size(); i += 3) EXPECT_EQ((*rgb)[i], 255);
}

TEST(JmpRasterTest, GetRawDataGivesNothingWithoutAFrame) {
    auto jmp = Layer(ERolePart::Body);
    EXPECT_FALSE(jmp->GetRawData(Palette(), 0, 0));
    Put(*jmp, 0, {Frame(0, 3, 0, 0, 0, 0, {})});
    EXPECT_FALSE(jmp->GetRawData(Palette(), 0, 0));
    Put(*jmp, 1, {Filled(2, 2, 20)});
    // The frame is valid this time; what is refused is the table of only 10 colours.
    EXPECT_THROW(jmp->GetRawData(std::vector<VasheColor>(10), 1, 0), platform::ArgumentError);
}

TEST(JmpRasterTest, GetRawDataGrowsTheBufferForALargerFrame) {
    auto jmp = Layer(ERolePart::Body);
    Put(*jmp, 0, {Filled(2, 2, 20)});
    // The sprite now claims 1 x 1, which needs 3 bytes, while its frame needs 2 * 2 * 3 = 12; the
    // larger size has to win.
    jmp->width = 1;
    jmp->height = 1;
    auto rgb = jmp->GetRawData(Palette(), 0, 0);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->size(), 12u);
}

TEST(JmpRasterTest, DrawSkipsTransparentValuesAndFlipsRows) {
    auto jmp = Layer(ERolePart::Body);
    Put(*jmp, 0, {Frame(3, 2, 0, 0, 3, 2, {10, 0, 254, 255, 20, 30})});
    Texture2D texture(3, 2, static_cast<int>(TextureFormat::RGB24));
    ASSERT_TRUE(jmp->Draw(texture, Palette(), 0, 0));
    EXPECT_EQ(texture.applyCount(), 1);
    const auto& raw = texture.rawData();
    // Bottom row (block row 1): 255 skipped, 20, 30. Top row: 10, 0 skipped, 254 skipped.
    EXPECT_EQ(RedAt(raw, 3, 0, 0), 0);
    EXPECT_EQ(RedAt(raw, 3, 1, 0), 20);
    EXPECT_EQ(RedAt(raw, 3, 2, 0), 30);
    EXPECT_EQ(RedAt(raw, 3, 0, 1), 10);
    EXPECT_EQ(RedAt(raw, 3, 1, 1), 0);
    EXPECT_EQ(RedAt(raw, 3, 2, 1), 0);
    EXPECT_EQ(raw[4], 1) << "green of the palette colour";
}

TEST(JmpRasterTest, DrawPutsTheShadowUnderTheFrameAndClipsIt) {
    auto jmp = Layer(ERolePart::Body);
    Put(*jmp, 0, {Frame(4, 4, 1, 1, 1, 1, {50})});
    auto shadow = Layer(ERolePart::Shadow);
    // 2x1 shadow canvas, centred: gx = 0 + (4 - 2) / 2 = 1.
    Put(*shadow, 3, {Frame(2, 1, 0, 0, 2, 1, {241, 0})});
    Texture2D texture(4, 4, static_cast<int>(TextureFormat::RGB24));
    ASSERT_TRUE(jmp->Draw(texture, Palette(), 0, 0, shadow.get(), 3, 2));
    // gy = 2 + 0 + (4 - 1) / 2 = 3: row from the bottom 4 - 1 - 3 = 0.
    EXPECT_EQ(RedAt(texture.rawData(), 4, 1, 0), 241);
    EXPECT_EQ(RedAt(texture.rawData(), 4, 2, 0), 0);
    // The frame's own pixel is at row 1 from the top, so row 4 - 1 - 1 = 2 from the bottom.
    EXPECT_EQ(RedAt(texture.rawData(), 4, 1, 2), 50);

    // gy becomes 40 + 0 + 1 = 41 here and -39 in the next call, both outside rows 0 to 3; the draw
    // still succeeds.
    ASSERT_TRUE(jmp->Draw(texture, Palette(), 0, 0, shadow.get(), 3, 40)) << "a shadow below the picture is dropped";
    ASSERT_TRUE(jmp->Draw(texture, Palette(), 0, 0, shadow.get(), 3, -40)) << "and one above it";
    // The 241 from the first draw is gone, so Draw starts from a cleared picture instead of adding
    // to the last one.
    EXPECT_EQ(RedAt(texture.rawData(), 4, 1, 0), 0);
}

TEST(JmpRasterTest, DrawNeedsAFrameAndAMatchingTexture) {
    auto jmp = Layer(ERolePart::Body);
    Texture2D texture(2, 2, static_cast<int>(TextureFormat::RGB24));
    // A missing frame is an ordinary false and leaves the texture unapplied; a size mismatch is a
    // caller error and throws.
    EXPECT_FALSE(jmp->Draw(texture, Palette(), 0, 0));
    EXPECT_EQ(texture.applyCount(), 0);
    Put(*jmp, 0, {Filled(3, 3, 20)});
    EXPECT_THROW(jmp->Draw(texture, Palette(), 0, 0), platform::ArgumentError) << "texture of another size";
}

// Canvas sizes come from the sprite's file: one that no raster buffer can
// hold is refused before any buffer is made.
TEST(JmpRasterTest, RefusesDeclaredSizesBeyondARasterBufferBeforeMakingIt) {
    constexpr std::int32_t INT_LIMIT = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::int32_t spriteWidth, spriteHeight, frameWidth, frameHeight;
    };
    // Either the sprite or the frame can ask for the larger buffer, so both sizes count. 30000 x
    // 30000 x 3 is 2700000000 bytes, past the signed 32-bit maximum of 2147483647. With both sides
    // at that maximum the byte count passes even a signed 64-bit integer, so the check itself must
    // not overflow.
    const Case cases[] = {
        {"the largest canvas a file declares", 65000, 65000, 65000, 65000},
        {"a frame larger than its sprite", 2, 2, 30000, 30000},
        {"a sprite larger than the frame", 30000, 30000, 2, 2},
        {"sides at the 32-bit limit", INT_LIMIT, INT_LIMIT, INT_LIMIT, INT_LIMIT},
    };
    for (const Case& c : cases) {
        auto jmp = Layer(ERolePart::Body);
        Put(*jmp, 0, {Frame(c.frameWidth, c.frameHeight, 0, 0, 1, 1, {20})});
        jmp->width = c.spriteWidth;
        jmp->height = c.spriteHeight;
        EXPECT_THROW(jmp->GetRawData(Palette(), 0, 0), platform::ArgumentError) << c.what;
        EXPECT_TRUE(jmp->rawData.empty()) << c.what;
    }
}

TEST(JmpRasterTest, ASmallFileDeclaringAHugeFrameIsRefusedOnEveryRasterPath) {
    test::FrameHeader huge;
    huge.width = huge.height = 37838;
    huge.dataWidth = huge.dataHeight = 1;
    huge.blockSize = 1;
    huge.pixels = {20};
    const std::vector<std::uint8_t> blob = test::BlobBuilder().Frame(huge).Build();
    // 14 + 40 + 1024 + 1 = 1079 bytes: the blob stays small because the block is 1 x 1 and just
    // the canvas is huge.
    ASSERT_LT(blob.size(), 2048u);
    Jmp jmp(1, ERolePart::Body, blob, test::Jxt({{0, 1}}), std::nullopt);
    ASSERT_EQ(jmp.width, 37838);

    // 37838 x 37838 x 3 bytes wraps a 32-bit size to 175436.
    EXPECT_THROW(jmp.GetRawData(Palette(), 0, 0), platform::ArgumentError);
    Texture2D texture(2, 2, static_cast<int>(TextureFormat::RGB24));
    EXPECT_THROW(jmp.Draw(texture, Palette(), 0, 0), platform::ArgumentError);
    EXPECT_TRUE(jmp.rawData.empty());
    EXPECT_EQ(texture.applyCount(), 0);
}

// Keeps the last value of each setting, so a test can see what Draw asked of the image.
// SetNativeSize has no value to keep, so its calls are counted.
class RecordingRawImage : public RawImageTarget {
public:
    void SetUvRect(Rect r) override { uv = r; }
    void SetNativeSize() override { ++nativeSizes; }
    void SetAnchoredPosition(Vector2 p) override { position = p; }
    void SetEnabled(bool e) override { enabled = e; }
    Rect uv;
    int nativeSizes = 0;
    Vector2 position;
    bool enabled = true;
};

TEST(JmpRasterTest, DrawOnARawImagePlacesTheAtlasFrame) {
    auto jmp = Layer(ERolePart::Body);
    Put(*jmp, 4, {Filled(10, 10, 20), Frame(10, 10, 3, 2, 4, 5, std::vector<std::uint8_t>(20, 20))});
    // The key is animation * 100 + frame, so 401 is animation 4, frame 1.
    AtlasRectMap rects{{401, Rect{0.5f, 0.25f, 0.125f, 0.25f}}};
    RecordingRawImage image;
    ASSERT_TRUE(jmp->Draw(image, rects, 4, 1, 1.5f, -2.0f));
    EXPECT_TRUE(image.enabled);
    EXPECT_EQ(image.uv, (Rect{0.5f, 0.25f, 0.125f, 0.25f}));
    EXPECT_EQ(image.nativeSizes, 1);
    // The position runs from the canvas centre to the block's centre, y upwards, plus the caller's
    // offset: 3 - 3 + 1.5 = 1.5 across and 2.5 - 2 - 2 = -1.5 up.
    EXPECT_FLOAT_EQ(image.position.x, 3 - (10 - 4) * 0.5f + 1.5f);
    EXPECT_FLOAT_EQ(image.position.y, (10 - 5) * 0.5f - 2 - 2.0f);

    EXPECT_FALSE(jmp->Draw(image, rects, 4, 0, 0, 0)) << "key 400 is not in the map";
    EXPECT_FALSE(image.enabled);
    // Still 1: the image is disabled without being resized.
    EXPECT_EQ(image.nativeSizes, 1);
}

}  // namespace
}  // namespace quarnel::sprite
