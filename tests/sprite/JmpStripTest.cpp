/*
 * Checks the Jmp constructor that turns a vertical strip texture into a sprite with one animation
 * per frame. The tests draw small pictures with Picture, build a Jmp for some layer, then compare
 * palette, frame boxes and pixel values. Colours are collected in the order met, with green placed
 * first, and a pixel's value is its colour's position in that list plus the start of the layer's
 * palette range. Pure green and clear pixels do not count as visible when a frame's box is
 * measured.
 */
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"
#include "sprite/Jmp.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel::sprite {
namespace {

using platform::Color;
using platform::Texture2D;

// Colours are given as bytes but stored as floats from 0 to 1, so the expected palette bytes
// depend on a value like 200 surviving the trip through 200 / 255.
Color Byte(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

const Color CLEAR = Byte(0, 0, 0, 0);
const Color GREEN = Byte(0, 255, 0);
const Color RED = Byte(200, 0, 0);
const Color BLUE = Byte(0, 0, 200);

// A picture written top row first (as it is drawn), one character per pixel.
Texture2D Picture(const std::vector<std::string>& rowsFromTop) {
    const int h = static_cast<int>(rowsFromTop.size());
    const int w = static_cast<int>(rowsFromTop.front().size());
    Texture2D texture(w, h);
    for (int top = 0; top < h; ++top) {
        for (int x = 0; x < w; ++x) {
            char c = rowsFromTop[static_cast<std::size_t>(top)][static_cast<std::size_t>(x)];
            Color colour = c == 'r' ? RED : c == 'b' ? BLUE : c == 'g' ? GREEN : CLEAR;
            // Texture rows count from the bottom, so the picture is flipped here: with 8 rows, the
            // top one goes to y = 7.
            texture.SetPixel(x, h - 1 - top, colour);
        }
    }
    return texture;
}

// A missing block and an empty one look the same through this helper.
std::vector<std::uint8_t> Block(const Bmp& bmp) { return bmp.data.value_or(std::vector<std::uint8_t>{}); }

TEST(JmpStripTest, FramesBecomeAnimationsWithTightBlocks) {
    Texture2D texture = Picture({
        ".....",  // frame 0
        ".rb..",
        ".gr..",
        ".....",
        ".....",  // frame 1
        ".....",
        "....b",
        "...rb",
    });
    // The strip is 5 x 8, so two frames are 4 rows high each. Frame 0 is the upper half, and each
    // frame becomes an animation of its own with a single picture.
    Jmp jmp(ERolePart::Body, texture, 2);
    EXPECT_EQ(jmp.picId, 0);
    EXPECT_EQ(jmp.width, 5);
    EXPECT_EQ(jmp.height, 4);
    ASSERT_EQ(jmp.bmps->size(), 2u);

    // Colours in first-seen order, columns from the left, each from the bottom:
    // green, then column 1 from the bottom: g (already), r; column 2: r, b.
    EXPECT_EQ(jmp.colorTable[0].data, (std::array<std::uint8_t, 3>{8, 255, 8}));
    EXPECT_EQ(jmp.colorTable[1].data, (std::array<std::uint8_t, 3>{200, 8, 8}));
    EXPECT_EQ(jmp.colorTable[2].data, (std::array<std::uint8_t, 3>{8, 8, 200}));
    EXPECT_EQ(jmp.colorTable[3].data, (std::array<std::uint8_t, 3>{8, 8, 8}));

    // The box covers columns 1 to 2 and rows 1 to 2. Read from the top it holds r b, g r, which
    // are list positions 1, 2, 0, 1.
    const Bmp& first = *jmp.GetBmp(0, 0);
    EXPECT_EQ(first.width, 5);
    EXPECT_EQ(first.height, 4);
    EXPECT_EQ(first.dataOffsetX, 1);
    EXPECT_EQ(first.dataOffsetY, 1);
    EXPECT_EQ(first.dataWidth, 2);
    EXPECT_EQ(first.dataHeight, 2);
    EXPECT_EQ(Block(first), (std::vector<std::uint8_t>{1, 2, 0, 1})) << "green inside the box matches position 0";

    const Bmp& second = *jmp.GetBmp(1, 0);
    EXPECT_EQ(second.dataOffsetX, 3);
    // The offset counts from the top: the box fills the two lowest of four rows, so it is 2, where
    // counting from the bottom would give 0.
    EXPECT_EQ(second.dataOffsetY, 2);
    EXPECT_EQ(second.dataWidth, 2);
    EXPECT_EQ(second.dataHeight, 2);
    EXPECT_EQ(Block(second), (std::vector<std::uint8_t>{0, 2, 1, 2})) << "transparent pixels in the box stay 0";
}

TEST(JmpStripTest, LayerPaletteRangesShiftValues) {
    // Columns are scanned from the bottom, so blue is met before red: green, blue, red take
    // positions 0, 1, 2. For a helm, which starts at 16, the block g r, b r is therefore 16, 18,
    // 17, 18.
    Texture2D texture = Picture({"gr", "br"});
    struct Case {
        ERolePart part;
        int start;
        int end;
    };
    const Case cases[] = {{ERolePart::Helm, 16, 32},      {ERolePart::Hair, 32, 48},    {ERolePart::Clothes, 64, 144},
                          {ERolePart::Boots, 144, 160},   {ERolePart::Weapon, 160, 192}, {ERolePart::Wrist, 192, 208},
                          {ERolePart::Shadow, 240, 256},  {ERolePart::Cape, 0, 256},     {ERolePart::Body, 0, 256}};
    for (const Case& c : cases) {
        Jmp jmp(c.part, texture, 1);
        const auto s = static_cast<std::size_t>(c.start);
        EXPECT_EQ(jmp.colorTable[s].data, (std::array<std::uint8_t, 3>{8, 255, 8})) << c.start;
        EXPECT_EQ(jmp.colorTable[s + 1].data, (std::array<std::uint8_t, 3>{8, 8, 200})) << c.start;
        EXPECT_EQ(jmp.colorTable[s + 2].data, (std::array<std::uint8_t, 3>{200, 8, 8})) << c.start;
        // The entry just below the range must stay untouched. For ranges that start at 0 there is
        // none, and s - 1 would wrap around.
        if (c.start > 0) {
            EXPECT_EQ(jmp.colorTable[s - 1].data, (std::array<std::uint8_t, 3>{8, 8, 8}));
        }
        const Bmp& bmp = *jmp.GetBmp(0, 0);
        // Green inside the box matches list position 0 and takes the range's first value.
        EXPECT_EQ(Block(bmp), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.start),
                                                         static_cast<std::uint8_t>(c.start + 2),
                                                         static_cast<std::uint8_t>(c.start + 1),
                                                         static_cast<std::uint8_t>(c.start + 2)}))
            << c.start;
    }
}

TEST(JmpStripTest, ColoursBeyondTheRangeGetNoEntryAndWrapToEightBits) {
    // 20 distinct colours in one row: the helm range holds 16 (green + 15).
    Texture2D texture(20, 1);
    for (int x = 0; x < 20; ++x) texture.SetPixel(x, 0, Byte(10 + x, 20, 30));
    Jmp helm(ERolePart::Helm, texture, 1);
    // Entry 31 is the last of the range 16 to 31. Green takes 16, so 31 holds the fifteenth pixel,
    // x = 14, with red 10 + 14 = 24.
    EXPECT_EQ(helm.colorTable[31].data, (std::array<std::uint8_t, 3>{24, 20, 30}));
    EXPECT_EQ(helm.GetBmp(0, 0)->data->back(), 16 + 20) << "value 36 lies in the next region";

    Texture2D many(300, 1);
    // x / 256 in the green byte keeps the 300 colours distinct. Some differ merely by 0 against 8,
    // such as x = 0 and x = 8, so they must be told apart before zero bytes become 8. The last one
    // has position 300, stored as 300 - 256 = 44.
    for (int x = 0; x < 300; ++x) many.SetPixel(x, 0, Byte(x % 256, x / 256, 1));
    Jmp body(ERolePart::Body, many, 1);
    EXPECT_EQ(body.GetBmp(0, 0)->data->at(299), static_cast<std::uint8_t>(300));
}

TEST(JmpStripTest, FrameCountFallsBackToOne) {
    Texture2D texture(40, 90);
    texture.SetPixel(3, 3, RED);
    struct Case {
        int bmpCount;
        std::size_t frames;
        int height;
    };
    // A count that does not divide the height of 90 falls back to one frame, and so does 0. That
    // covers -4 too, since 90 leaves a remainder of 2. The count -3 divides evenly, gets past this
    // fallback and is refused with an exception.
    for (Case c : {Case{4, 1, 90}, Case{0, 1, 90}, Case{3, 3, 30}, Case{-4, 1, 90}}) {
        Jmp jmp(ERolePart::Body, texture, c.bmpCount);
        EXPECT_EQ(jmp.bmps->size(), c.frames) << c.bmpCount;
        EXPECT_EQ(jmp.height, c.height) << c.bmpCount;
    }
    EXPECT_THROW(Jmp(ERolePart::Body, texture, -3), platform::ArgumentError);
}

TEST(JmpStripTest, FrameWithoutVisiblePixelsHasAnEmptyBlock) {
    // Frame 0 holds green and clear pixels alone, so its box is 0 x 0. The red pixel sits in the
    // top row of frame 1 and has value 1, after green at 0.
    Texture2D texture = Picture({"gg", "..", "r.", ".."});
    Jmp jmp(ERolePart::Body, texture, 2);
    const Bmp& empty = *jmp.GetBmp(0, 0);
    EXPECT_EQ(empty.dataWidth, 0);
    EXPECT_EQ(empty.dataHeight, 0);
    EXPECT_TRUE(Block(empty).empty());
    EXPECT_EQ(jmp.GetBmp(1, 0)->dataOffsetY, 0);
    EXPECT_EQ(Block(*jmp.GetBmp(1, 0)), (std::vector<std::uint8_t>{1}));
}

}  // namespace
}  // namespace quarnel::sprite
