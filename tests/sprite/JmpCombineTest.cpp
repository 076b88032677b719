/*
 * Checks how Jmp::Combine merges sprite layers, on tiny hand-made frames whose pixel values show
 * which layer won. The form taking a list skips absent layers and may move the cape to the back,
 * while the form taking a result sprite adds one layer per call, in the order the test chooses.
 * Expected blocks cover the merged box, not the whole canvas. A pixel's value and its palette
 * colour follow separate rules, so both are checked.
 */
#include "LayerBuilder.h"
#include "platform/core/Error.h"
#include "sprite/Jmp.h"

#include <gtest/gtest.h>

namespace quarnel::sprite {
namespace {

using test::Filled;
using test::Frame;
using test::Layer;
using test::Put;
using test::Tag;

// A frame without data gives an empty block, so the comparison fails cleanly; bmp itself must not
// be null.
std::vector<std::uint8_t> Block(const BmpPtr& bmp) { return bmp->data.value_or(std::vector<std::uint8_t>{}); }

TEST(JmpCombineTest, CapeOnBottomTable) {
    struct Case {
        int picId, animationId, frame;
        bool bottom;
    };
    // Neighbouring rows mark where the cape changes side. In animation 27 it is behind at frame 1
    // and in front at frame 2 for sprite 1, but changes one frame later for sprite 2324, so the id
    // matters as well as the frame. Animation 80 is one past the last slot of an 80-entry
    // frame-count table and gives false.
    const Case cases[] = {
        {1, 3, 5, true},     {1, 4, 0, true},     {1, 55, 9, true},    {1, 47, 0, true},  {1, 2, 0, false},
        {1, 6, 0, false},    {1, 27, 1, true},    {1, 27, 2, false},   {2324, 27, 2, true}, {2324, 27, 3, false},
        {1, 35, 0, true},    {1, 35, 1, false},   {2324, 37, 1, true}, {2324, 37, 2, false}, {1, 39, 2, true},
        {1, 41, 1, false},   {2324, 39, 7, true}, {1, 43, 6, true},    {2324, 43, 1, true}, {2324, 43, 2, false},
        {1, 17, 0, true},    {1, 16, 0, false},   {1, 80, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Jmp::IsCapeOnBottom(c.picId, c.animationId, c.frame), c.bottom)
            << c.picId << " " << c.animationId << " " << c.frame;
    }
}

TEST(JmpCombineTest, AllAbsentGivesNothing) {
    std::vector<JmpPtr> none{nullptr, nullptr};
    EXPECT_EQ(Jmp::Combine(none), nullptr);
    EXPECT_EQ(Jmp::Combine(std::span<const JmpPtr>()), nullptr);
    // The form that adds to a result reports an absent layer as false; it does not throw.
    Jmp result;
    EXPECT_FALSE(Jmp::Combine(result, nullptr, true));
}

TEST(JmpCombineTest, FirstLayerCopiesEveryValueLaterOnlyMidRange) {
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Frame(4, 1, 0, 0, 4, 1, {0, 240, 255, 20})});
    auto hair = Layer(ERolePart::Hair);
    Put(*hair, 0, {Frame(4, 1, 0, 0, 4, 1, {15, 16, 239, 240})});
    std::vector<JmpPtr> layers{nullptr, body, hair};
    JmpPtr r = Jmp::Combine(layers);
    ASSERT_TRUE(r);
    // 15 and 240 lie just outside what a later layer may write, so the body's 0 and 20 stay; 16
    // and 239 are the outermost values that replace the pixels below.
    EXPECT_EQ(Block(r->GetBmp(0, 0)), (std::vector<std::uint8_t>{0, 16, 239, 20}));
}

TEST(JmpCombineTest, CapeIsLaidBehindThenInFront) {
    // Animation 4 (down): cape behind; animation 0 (up): cape in front.
    auto cape = Layer(ERolePart::Cape, 5);
    Put(*cape, 0, {Filled(2, 1, 230)});
    Put(*cape, 4, {Filled(2, 1, 230)});
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Frame(2, 1, 0, 0, 2, 1, {0, 30})});
    Put(*body, 4, {Frame(2, 1, 0, 0, 2, 1, {0, 30})});
    std::vector<JmpPtr> layers{body, cape};
    JmpPtr r = Jmp::Combine(layers);
    ASSERT_TRUE(r);
    // Laid first, the cape is copied whole; the body's 0 is then out of range and lets 230 show,
    // while its 30 covers it. In animation 0 the cape comes last and 230 covers both pixels.
    EXPECT_EQ(Block(r->GetBmp(4, 0)), (std::vector<std::uint8_t>{230, 30})) << "body drawn over the cape";
    EXPECT_EQ(Block(r->GetBmp(0, 0)), (std::vector<std::uint8_t>{230, 230})) << "cape drawn over the body";
}

TEST(JmpCombineTest, WithoutCapeTheFirstPresentLayerIsFirst) {
    auto hair = Layer(ERolePart::Hair);
    Put(*hair, 0, {Frame(3, 1, 0, 0, 3, 1, {0, 250, 100})});
    auto helm = Layer(ERolePart::Helm);
    Put(*helm, 0, {Frame(3, 1, 0, 0, 3, 1, {0, 0, 250})});
    std::vector<JmpPtr> layers{nullptr, hair, helm};
    JmpPtr r = Jmp::Combine(layers);
    EXPECT_EQ(Block(r->GetBmp(0, 0)), (std::vector<std::uint8_t>{0, 250, 100}));
}

TEST(JmpCombineTest, BodyOnlyPaletteRanges) {
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Frame(1, 1, 0, 0, 1, 1, {1})});
    auto hair = Layer(ERolePart::Hair);
    Put(*hair, 0, {Frame(5, 1, 0, 0, 5, 1, {50, 210, 62, 61, 224})});
    // Red 11 marks the body's entries and red 99 the hair's, so a red value in the result tells
    // where the colour came from; 8 means neither.
    for (int i : {50, 210, 62, 61, 224}) {
        Tag(*body, i, 11);
        Tag(*hair, i, 99);
    }
    std::vector<JmpPtr> layers{body, hair};
    JmpPtr r = Jmp::Combine(layers);
    // All five hair pixels land in the block, even though only 62 and 224 bring the hair's colour
    // with them.
    EXPECT_EQ(Block(r->GetBmp(0, 0)), (std::vector<std::uint8_t>{50, 210, 62, 61, 224}));
    // The body wrote only value 1, so 50 and 210 keep the defaults of the composed palette.
    EXPECT_EQ(r->colorTable[50].r(), 8);
    EXPECT_EQ(r->colorTable[61].r(), 8);
    EXPECT_EQ(r->colorTable[210].r(), 8);
    EXPECT_EQ(r->colorTable[62].r(), 99);
    EXPECT_EQ(r->colorTable[224].r(), 99);
    EXPECT_EQ(r->colorTable[1].r(), 1);

    // A body pixel of value 50 supplies its colour; a later hair pixel of 50 does not.
    auto skin = Layer(ERolePart::Body);
    Put(*skin, 0, {Frame(1, 1, 0, 0, 1, 1, {50})});
    Tag(*skin, 50, 11);
    std::vector<JmpPtr> again{skin, hair};
    EXPECT_EQ(Jmp::Combine(again)->colorTable[50].r(), 11);
}

TEST(JmpCombineTest, NarrowerLayersAreCentred) {
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Filled(64, 2, 20)});
    auto weapon = Layer(ERolePart::Weapon);
    Put(*weapon, 0, {Frame(48, 2, 0, 0, 2, 1, {30, 31})});
    std::vector<JmpPtr> layers{body, weapon};
    JmpPtr r = Jmp::Combine(layers);
    BmpPtr f = r->GetBmp(0, 0);
    ASSERT_EQ(f->dataWidth, 64);
    EXPECT_EQ((*f->data)[8], 30) << "the 48-wide block moves right by 8";
    EXPECT_EQ((*f->data)[9], 31);
    EXPECT_EQ((*f->data)[10], 20);
    // The weapon's block is one row high, so the same column in the second row still shows the
    // body.
    EXPECT_EQ((*f->data)[64 + 8], 20);
}

TEST(JmpCombineTest, WiderLayerCentresTheResult) {
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Filled(4, 2, 20)});
    auto weapon = Layer(ERolePart::Weapon);
    Put(*weapon, 0, {Frame(8, 2, 7, 1, 1, 1, {30})});
    std::vector<JmpPtr> layers{body, weapon};
    JmpPtr r = Jmp::Combine(layers);
    BmpPtr f = r->GetBmp(0, 0);
    EXPECT_EQ(f->width, 8);
    // The canvas grows to 8 wide and the body moves to column (8 - 4) / 2 = 2. The merged box
    // spans columns 2 to 7 and two rows, so the weapon pixel at column 7, row 1 is index 6 + 5 =
    // 11, and uncovered cells are 0.
    EXPECT_EQ(f->dataOffsetX, 2);
    EXPECT_EQ(f->dataOffsetY, 0);
    EXPECT_EQ(f->dataWidth, 6);
    EXPECT_EQ(f->dataHeight, 2);
    EXPECT_EQ(Block(f), (std::vector<std::uint8_t>{20, 20, 20, 20, 0, 0, 20, 20, 20, 20, 0, 30}));
}

TEST(JmpCombineTest, BlockMergedIntoAnEmptyFrameReachesTheCentre) {
    auto weapon = Layer(ERolePart::Weapon);
    Put(*weapon, 0, {Frame(10, 10, 0, 0, 2, 2, {30, 31, 32, 33})});
    Jmp r;
    ASSERT_TRUE(Jmp::Combine(r, weapon.get(), true));
    BmpPtr f = r.GetBmp(0, 0);
    EXPECT_EQ(f->width, 10);
    EXPECT_EQ(f->dataOffsetX, 0);
    EXPECT_EQ(f->dataOffsetY, 0);
    // The empty frame acts like a zero-sized box at (5, 5), so joining it with the 2 x 2 block
    // gives 5 x 5. Row 1, column 1 is then index 1 * 5 + 1 = 6.
    EXPECT_EQ(f->dataWidth, 5) << "extends to column 5, the centre";
    EXPECT_EQ(f->dataHeight, 5);
    EXPECT_EQ(f->data->size(), 25u);
    EXPECT_EQ((*f->data)[0], 30);
    EXPECT_EQ((*f->data)[6], 33);
    EXPECT_EQ((*f->data)[24], 0);
}

TEST(JmpCombineTest, ShortSourceBlocksReadAsZero) {
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Frame(3, 1, 0, 0, 3, 1, {40})});
    std::vector<JmpPtr> layers{body};
    JmpPtr r = Jmp::Combine(layers);
    EXPECT_EQ(Block(r->GetBmp(0, 0)), (std::vector<std::uint8_t>{40, 0, 0}));
}

TEST(JmpCombineTest, FramesAreNormalisedToTheSpriteSize) {
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Filled(4, 4, 20)});
    Put(*body, 1, {Filled(10, 6, 21)});
    std::vector<JmpPtr> layers{body};
    JmpPtr r = Jmp::Combine(layers);
    EXPECT_EQ(r->width, 10);
    EXPECT_EQ(r->height, 6);
    BmpPtr small = r->GetBmp(0, 0);
    EXPECT_EQ(small->width, 10);
    EXPECT_EQ(small->height, 6);
    // A frame in another animation sets the sprite size, and the small one is centred in it: (10 -
    // 4) / 2 = 3 and (6 - 4) / 2 = 1.
    EXPECT_EQ(small->dataOffsetX, 3);
    EXPECT_EQ(small->dataOffsetY, 1);
}

TEST(JmpCombineTest, SlotsComeFromEveryLayer) {
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Filled(1, 1, 20)});
    auto hair = Layer(ERolePart::Hair);
    Put(*hair, 0, {Filled(1, 1, 30), Filled(1, 1, 31)});
    Put(*hair, 9, {Filled(1, 1, 32)});
    std::vector<JmpPtr> layers{body, hair};
    JmpPtr r = Jmp::Combine(layers);
    // The body made slot 0 with one frame, so the hair's second frame has no place and is dropped.
    EXPECT_EQ(r->GetAnimationFrameCount(0), 1) << "a slot keeps the frame count of the layer that made it";
    EXPECT_EQ(r->GetAnimationFrameCount(9), 1);
    EXPECT_EQ(Block(r->GetBmp(9, 0)), (std::vector<std::uint8_t>{32}));
}

TEST(JmpCombineTest, ShadowFillsOnlyEmptyPixels) {
    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Frame(3, 1, 0, 0, 3, 1, {0, 20, 0})});
    Put(*body, 1, {Frame(3, 1, 0, 0, 3, 1, {20, 0, 0})});
    auto shadow = Layer(ERolePart::Shadow);
    Put(*shadow, 0, {Filled(3, 1, 241)});
    Tag(*shadow, 241, 77);
    Jmp r;
    ASSERT_TRUE(Jmp::Combine(r, body.get(), true));
    ASSERT_TRUE(Jmp::Combine(r, shadow.get(), false));
    EXPECT_EQ(Block(r.GetBmp(0, 0)), (std::vector<std::uint8_t>{241, 20, 241}));
    // The shadow has a frame only in animation 0, yet it also fills animation 1. Its 241 would be
    // out of range for an ordinary later layer.
    EXPECT_EQ(Block(r.GetBmp(1, 0)), (std::vector<std::uint8_t>{20, 241, 241}));
    EXPECT_EQ(r.colorTable[241].r(), 77);
}

TEST(JmpCombineTest, CallerErrors) {
    Jmp empty;
    auto slotless = std::make_shared<Jmp>();
    slotless->rolePart = ERolePart::Body;
    EXPECT_THROW(Jmp::Combine(empty, slotless.get(), true), platform::ArgumentError);

    auto shadow = Layer(ERolePart::Shadow);
    Put(*shadow, 0, {Filled(1, 1, 241)});
    EXPECT_THROW(Jmp::Combine(empty, shadow.get(), true), platform::ArgumentError) << "shadow before any slots";

    auto body = Layer(ERolePart::Body);
    Put(*body, 0, {Filled(1, 1, 20)});
    Jmp r;
    // Gives r a slot, so that the next throw comes from the shadow's lack of frames and not from
    // an empty result.
    Jmp::Combine(r, body.get(), true);
    auto frameless = Layer(ERolePart::Shadow);
    EXPECT_THROW(Jmp::Combine(r, frameless.get(), false), platform::ArgumentError);
}

}  // namespace
}  // namespace quarnel::sprite
