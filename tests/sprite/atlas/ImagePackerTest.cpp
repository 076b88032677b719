/*
 * Packs small synthetic frames into one texture and checks its size, the place of each frame, the
 * bytes written and the error reported. The frames go through PackImage, mostly by way of Pack,
 * which fills in common settings; Placement turns the resulting texture rectangles back into pixel
 * positions. Three kinds of failure are kept apart: frames that do not fit and pixels that cannot
 * be written give different fail codes, while invalid arguments throw.
 */
#include "sprite/ImagePacker.h"

#include "platform/core/Error.h"
#include "sprite/AtlasRect.h"
#include "sprite/atlas/AtlasTestFrames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarnel::sprite {
namespace {

using test::Block;
using test::Palette;

struct Packed {
    FailCode result = FailCode::Success;
    std::optional<AtlasInfo> atlas;
};

// maxSize serves as the limit for both width and height. The default format 7 writes two bytes per
// pixel as RGB 5-6-5.
Packed Pack(const std::vector<BmpPtr>& frames, bool pow2 = true, bool square = false, int maxSize = 4096,
            int padding = 0, int format = 7) {
    Packed packed;
    ImagePacker packer;
    packed.result = packer.PackImage(frames, Palette(), pow2, square, maxSize, maxSize, padding, format, packed.atlas);
    return packed;
}

// Top-left pixel position of frame k, read back from its texture rectangle.
PackPoint Placement(const AtlasInfo& atlas, const Bmp& frame, std::size_t k) {
    const platform::Rect& r = atlas.rects[k];
    // Texture coordinates are fractions of the atlas size; rounding undoes the small float error
    // that plain truncation could turn into an off-by-one.
    const auto x = static_cast<std::int32_t>(std::lround(r.x * static_cast<float>(atlas.width)));
    const auto bottom = static_cast<std::int32_t>(std::lround(r.y * static_cast<float>(atlas.height)));
    // The rectangle is measured from the bottom of the texture, the packing position from the top.
    // For the 40x50 frame in a 128 high atlas, y is 78 / 128, and 128 - 78 - 50 gives row 0.
    return {x, atlas.height - bottom - frame.dataHeight};
}

TEST(ImagePacker, WorkedExampleSettlesOn256By128) {
    const std::vector<BmpPtr> frames{Block(100, 120), Block(100, 120), Block(40, 50)};
    const Packed packed = Pack(frames);
    ASSERT_EQ(packed.result, FailCode::Success);
    ASSERT_TRUE(packed.atlas);
    // Side by side the frames need 100 + 100 + 40 = 240 by 120 pixels, and each side is then
    // rounded up to a power of two.
    EXPECT_EQ(packed.atlas->width, 256);
    EXPECT_EQ(packed.atlas->height, 128);
    EXPECT_EQ(Placement(*packed.atlas, *frames[0], 0), (PackPoint{0, 0}));
    EXPECT_EQ(Placement(*packed.atlas, *frames[1], 1), (PackPoint{100, 0}));
    EXPECT_EQ(Placement(*packed.atlas, *frames[2], 2), (PackPoint{200, 0}));
    EXPECT_EQ(packed.atlas->rawData.size(), 256u * 128u * 2u);
    // The block touches the top edge, so its lower edge lies 128 - 50 = 78 rows above the bottom.
    EXPECT_FLOAT_EQ(packed.atlas->rects[2].y, (128.0f - 50.0f) / 128.0f);
    EXPECT_FLOAT_EQ(packed.atlas->rects[2].width, 40.0f / 256.0f);
}

TEST(ImagePacker, EqualSizesPackInInputOrder) {
    const std::vector<BmpPtr> frames{Block(10, 20, 30), Block(30, 20, 31), Block(10, 20, 32)};
    const Packed packed = Pack(frames);
    ASSERT_EQ(packed.result, FailCode::Success);
    // The widest goes first; of the two equal ones the earlier input follows.
    EXPECT_EQ(Placement(*packed.atlas, *frames[1], 1), (PackPoint{0, 0}));
    EXPECT_EQ(Placement(*packed.atlas, *frames[0], 0), (PackPoint{30, 0}));
    EXPECT_EQ(Placement(*packed.atlas, *frames[2], 2), (PackPoint{40, 0}));
}

TEST(ImagePacker, NoFramesGiveAnEmptyAtlas) {
    // Padding must not show up in the size, or push it below zero, when there is nothing to pack.
    for (int padding : {0, 3}) {
        for (bool pow2 : {true, false}) {
            const Packed packed = Pack({}, pow2, false, 4096, padding);
            ASSERT_EQ(packed.result, FailCode::Success) << padding << pow2;
            EXPECT_EQ(packed.atlas->width, 0);
            EXPECT_EQ(packed.atlas->height, 0);
            EXPECT_TRUE(packed.atlas->rawData.empty());
            EXPECT_TRUE(packed.atlas->rects.empty());
        }
    }
}

TEST(ImagePacker, FramesBeyondTheMaximumFailToPack) {
    // One pixel wider than the limit of 4096, so no arrangement can help.
    EXPECT_EQ(Pack({Block(4097, 10)}).result, FailCode::FailedToPackImage);
    // A 4096x4096 sheet holds exactly 4 * 4 = 16 squares of 1024, so the seventeenth fails; after
    // pop_back the remaining 16 fill it without a gap. The vector repeats one shared frame, which
    // the packer accepts.
    std::vector<BmpPtr> many(17, Block(1024, 1024));
    const Packed packed = Pack(many);
    EXPECT_EQ(packed.result, FailCode::FailedToPackImage);
    // On failure the optional stays empty, so the result code has to be checked before the atlas
    // is used.
    EXPECT_FALSE(packed.atlas);
    many.pop_back();
    EXPECT_EQ(Pack(many).result, FailCode::Success);
}

TEST(ImagePacker, SizeRulesShapeTheOutput) {
    struct Case {
        bool pow2, square;
        int width, height;
    };
    const std::vector<BmpPtr> frames{Block(100, 120), Block(100, 120), Block(40, 50)};
    // The tight size is 240x120. Powers of two make it 256x128, and the square rule then raises
    // the shorter side to 256. A square without powers of two is packed anew rather than stretched
    // to 240: two frames side by side are 200 wide, the small one below them reaches 120 + 50 =
    // 170, and the longer side gives 200x200.
    for (const Case& c : {Case{true, false, 256, 128}, Case{true, true, 256, 256}, Case{false, false, 240, 120},
                          Case{false, true, 200, 200}}) {
        const Packed packed = Pack(frames, c.pow2, c.square);
        ASSERT_EQ(packed.result, FailCode::Success);
        EXPECT_EQ(packed.atlas->width, c.width) << c.pow2 << c.square;
        EXPECT_EQ(packed.atlas->height, c.height) << c.pow2 << c.square;
    }
}

TEST(ImagePacker, PaddingSeparatesFrames) {
    const std::vector<BmpPtr> frames{Block(10, 10), Block(10, 10)};
    const Packed packed = Pack(frames, false, false, 4096, 2);
    ASSERT_EQ(packed.result, FailCode::Success);
    const PackPoint second = Placement(*packed.atlas, *frames[1], 1);
    EXPECT_EQ(Placement(*packed.atlas, *frames[0], 0), (PackPoint{0, 0}));
    // The first frame takes 10 pixels plus 2 of padding, so the next one starts at 12.
    EXPECT_EQ(second, (PackPoint{12, 0}));
    // The first pass trims the last padding (22 x 10); the vertical pass,
    // which needs room again, settles with it kept.
    EXPECT_EQ(packed.atlas->width, 24);
    EXPECT_EQ(packed.atlas->height, 12);
}

TEST(ImagePacker, Rgb565RowsAreFlippedAndTransparentValuesSkipped) {
    auto frame = Block(4, 2);
    *frame->data = {100, 0, 254, 255, 200, 21, 21, 21};
    const Packed packed = Pack({frame}, false);
    ASSERT_EQ(packed.result, FailCode::Success);
    ASSERT_EQ(packed.atlas->width, 4);
    ASSERT_EQ(packed.atlas->height, 2);
    // Buffer row 0 is the bottom block row. Palette 200 = (200, 55, 100) is
    // 25 << 11 | 13 << 5 | 12 = 0xC9AC; 21 = (21, 234, 100) is 0x174C;
    // 100 = (100, 155, 100) is 0x64CC; 0, 254 and 255 stay zero.
    const std::vector<std::uint8_t> expected{0xAC, 0xC9, 0x4C, 0x17, 0x4C, 0x17, 0x4C, 0x17,
                                             0xCC, 0x64, 0, 0, 0, 0, 0, 0};
    // Values are stored low byte first, so 0xC9AC appears as AC C9. The first eight bytes are the
    // frame's lower row 200, 21, 21, 21; the last eight are its upper row 100, 0, 254, 255, of
    // which only the first is drawn.
    EXPECT_EQ(packed.atlas->rawData, expected);
}

TEST(ImagePacker, ByteAndRgbaFormats) {
    auto frame = Block(2, 1);
    *frame->data = {7, 0};
    // Both formats store the palette index itself, one byte per pixel, without looking up a
    // colour.
    for (int format : {32, 33}) {
        const Packed packed = Pack({frame}, false, false, 4096, 0, format);
        ASSERT_EQ(packed.result, FailCode::Success);
        EXPECT_EQ(packed.atlas->rawData, (std::vector<std::uint8_t>{7, 0}));
    }
    const Packed rgba = Pack({frame}, false, false, 4096, 0, 4);
    ASSERT_EQ(rgba.result, FailCode::Success);
    // Format 4 looks the colour up: index 7 is (7, 248, 100) with alpha 255. Index 0 is
    // transparent and leaves all four bytes zero, although the palette has a colour for it.
    EXPECT_EQ(rgba.atlas->rawData, (std::vector<std::uint8_t>{7, 248, 100, 255, 0, 0, 0, 0}));
}

// An empty block is placed like any other; a texture coordinate along an
// atlas side of 0 is 0, never 0 / 0.
TEST(ImagePacker, EmptyBlocksArePlacedAndGetFiniteRectangles) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
        int width, height;
        std::vector<PackPoint> placements;
        std::vector<platform::Rect> rects;
    };
    // A side without extent stays 0 while the other is still rounded up to a power of two: 10
    // becomes 16 and 5 becomes 8. Two 0x5 blocks may share (0, 0), since they take up no room. In
    // the last case the anchor (4, 0) gives x = 4 / 4 = 1 and y = (4 - 3) / 4 = 0.25.
    const std::vector<Case> cases = {
        {"0x0", {{0, 0}}, 0, 0, {{0, 0}}, {{0, 0, 0, 0}}},
        {"0x10", {{0, 10}}, 0, 16, {{0, 0}}, {{0, 6.0f / 16, 0, 10.0f / 16}}},
        {"10x0", {{10, 0}}, 16, 0, {{0, 0}}, {{0, 0, 10.0f / 16, 0}}},
        {"0x5,0x5", {{0, 5}, {0, 5}}, 0, 8, {{0, 0}, {0, 0}}, {{0, 3.0f / 8, 0, 5.0f / 8}, {0, 3.0f / 8, 0, 5.0f / 8}}},
        // The empty block takes the free anchor at the right edge of the 4 x 4 block.
        {"4x4,0x3", {{4, 4}, {0, 3}}, 4, 4, {{0, 0}, {4, 0}}, {{0, 0, 1, 1}, {1, 0.25f, 0, 0.75f}}},
    };
    for (const Case& c : cases) {
        std::vector<BmpPtr> frames;
        for (auto [w, h] : c.sizes) frames.push_back(Block(w, h));
        const Packed packed = Pack(frames);
        ASSERT_EQ(packed.result, FailCode::Success) << c.what;
        EXPECT_EQ(packed.atlas->width, c.width) << c.what;
        EXPECT_EQ(packed.atlas->height, c.height) << c.what;
        for (std::size_t k = 0; k < frames.size(); ++k) {
            EXPECT_EQ(packed.atlas->rects[k], c.rects[k]) << c.what << " frame " << k;
            // Works for an atlas side of 0 as well, because the coordinate along it is a finite 0
            // and not NaN.
            EXPECT_EQ(Placement(*packed.atlas, *frames[k], k), c.placements[k]) << c.what << " frame " << k;
        }
    }
}

TEST(ImagePacker, AnEmptyMaximumHoldsOnlyEmptyBlocks) {
    ImagePacker packer;
    std::optional<AtlasInfo> atlas;
    EXPECT_EQ(packer.PackImage({Block(1, 1)}, Palette(), true, false, 0, 0, 0, 7, atlas), FailCode::FailedToPackImage);
    // The width would do, 3 within 4, but no row is available; one empty side of the limit is
    // enough to refuse a block with pixels.
    EXPECT_EQ(packer.PackImage({Block(3, 1)}, Palette(), false, false, 4, 0, 0, 7, atlas),
              FailCode::FailedToPackImage);
    ASSERT_EQ(packer.PackImage({Block(0, 0)}, Palette(), true, false, 0, 0, 0, 7, atlas), FailCode::Success);
    EXPECT_EQ(atlas->width, 0);
    EXPECT_EQ(atlas->height, 0);
}

TEST(ImagePacker, ABlockWithoutPixelsFailsToSave) {
    auto frame = Block(3, 3);
    // The dimensions stay 3x3, so packing itself succeeds and the failure only comes when the
    // pixels are written. That is why the code differs from the one for frames that do not fit.
    frame->data.reset();
    EXPECT_EQ(Pack({Block(2, 2), frame}).result, FailCode::FailedToSaveImage);
    // An empty block needs no pixels.
    auto empty = Block(0, 0);
    empty->data.reset();
    EXPECT_EQ(Pack({Block(2, 2), empty}).result, FailCode::Success);
}

TEST(ImagePacker, AShortPaletteFailsToSave) {
    ImagePacker packer;
    std::optional<AtlasInfo> atlas;
    const std::vector<VasheColor> shortTable(10);
    // The block's value 20 lies outside the 10 palette entries. Only values that are used matter:
    // 9, the last valid index, succeeds below with the same short palette.
    EXPECT_EQ(packer.PackImage({Block(2, 2, 20)}, shortTable, true, false, 64, 64, 0, 7, atlas),
              FailCode::FailedToSaveImage);
    EXPECT_EQ(packer.PackImage({Block(2, 2, 9)}, shortTable, true, false, 64, 64, 0, 7, atlas), FailCode::Success);
}

TEST(ImagePacker, RejectsArgumentsOutsideItsRange) {
    ImagePacker packer;
    std::optional<AtlasInfo> atlas;
    // A null frame, a negative padding and a negative limit are caller errors and throw, instead
    // of being reported through a fail code.
    EXPECT_THROW(packer.PackImage({nullptr}, Palette(), true, false, 64, 64, 0, 7, atlas), platform::ArgumentError);
    EXPECT_THROW(packer.PackImage({Block(2, 2)}, Palette(), true, false, 64, 64, -1, 7, atlas),
                 platform::ArgumentError);
    EXPECT_THROW(packer.PackImage({Block(2, 2)}, Palette(), true, false, -5, 64, 0, 7, atlas),
                 platform::ArgumentError);
}

TEST(ImagePacker, NextPowerOfTwo) {
    // Exact powers stay as they are and other values go up to the next one. 0 has to stay 0, since
    // an atlas without frames or with empty blocks keeps a side of 0.
    const std::pair<int, int> cases[] = {{5, 8}, {64, 64}, {0, 0}, {1, 1}, {65, 128}, {4095, 4096}};
    for (auto [value, expected] : cases) EXPECT_EQ(ImagePacker::NextPowerOfTwo(value), expected) << value;
}

TEST(AtlasRect, OffsetIsTheBlockCentreFromTheCanvasCentre) {
    Bmp frame;
    frame.width = 64;
    frame.height = 96;
    frame.dataOffsetX = 10;
    frame.dataOffsetY = 20;
    frame.dataWidth = 41;
    frame.dataHeight = 50;
    const AtlasRect rect(frame, {0.25f, 0.5f, 0.125f, 0.25f});
    // Taken from the pixel block, not from the canvas height of 96.
    EXPECT_EQ(rect.height, 50);
    // With these numbers the offset is -11.5 + 10 = -1.5 across and -23 + 20 = -3 down. The odd
    // width of 41 makes sure that the half pixel is not lost to integer division.
    EXPECT_FLOAT_EQ(rect.offset.x, (41 - 64) * 0.5f + 10);
    EXPECT_FLOAT_EQ(rect.offset.y, (50 - 96) * 0.5f + 20);
    EXPECT_EQ(rect.uvRect, (platform::Rect{0.25f, 0.5f, 0.125f, 0.25f}));
}

}  // namespace
}  // namespace quarnel::sprite
