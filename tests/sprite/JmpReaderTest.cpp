/*
 * Checks how a Jmp is parsed from a blob of frame headers, palette and pixel blocks, and how its
 * lookups behave afterwards. BlobBuilder assembles the bytes and Jxt a table of frame counts per
 * animation; the constructor pairs the two by dealing headers to animations in id order. Odd
 * sizes, offsets and pixel blocks are repaired or cut short, while integer fields or a palette
 * outside the blob raise FormatError. The last tests fill bmps by hand or call static tables, so
 * they need no blob.
 */
#include "BlobBuilder.h"
#include "platform/core/Error.h"
#include "sprite/Jmp.h"

#include <gtest/gtest.h>

namespace quarnel::sprite {
namespace {

using test::BlobBuilder;
using test::FrameHeader;
using test::Jxt;

// The table gives animation 0 a single frame, so the header under test is reached with GetBmp(0,
// 0). The nullopt means that no action filter applies.
Jmp ReadOne(const FrameHeader& header) {
    auto blob = BlobBuilder().Frame(header).Build();
    return Jmp(7, ERolePart::Body, blob, Jxt({{0, 1}}), std::nullopt);
}

TEST(JmpReaderTest, HeaderFieldsAreClamped) {
    struct Case {
        const char* name;
        FrameHeader header;
        std::int32_t width, height, offsetX, offsetY, dataWidth, dataHeight;
    };
    auto pixels = [](int n) { return std::vector<std::uint8_t>(static_cast<std::size_t>(n), 1); };
    // The fifth number is the byte size S and the sixth the block position, -1 in ordinary cases.
    // With a non-zero dataHeight the width is worked out as S / dataHeight: 1200 / 30 = 40, not
    // the stored 50. Offsets are lowered until the block fits: on a canvas 50 wide with a block of
    // 40, offset 30 becomes 10. A 20 x 20 block widens a 10 x 10 canvas to 20 x 20, which leaves
    // room for offset 0 alone.
    const Case cases[] = {
        {"canvas 65535 grows to the block", {65535, 10, 0, 0, 400, -1, 40, 10, pixels(400)}, 40, 10, 0, 0, 40, 10},
        {"S / dataHeight replaces dataWidth", {60, 30, 0, 0, 1200, -1, 50, 30, pixels(1200)}, 60, 30, 0, 0, 40, 30},
        {"offset pulled back into the canvas", {50, 10, 30, 0, 400, -1, 40, 10, pixels(400)}, 50, 10, 10, 0, 40, 10},
        {"offset Y pulled back", {10, 20, 0, 15, 100, -1, 10, 10, pixels(100)}, 10, 20, 0, 10, 10, 10},
        {"block larger than canvas", {10, 10, 3, 3, 400, -1, 20, 20, pixels(400)}, 20, 20, 0, 0, 20, 20},
        {"dataWidth above 65000 is 0 without data", {10, 10, 0, 0, 0, -1, 70000, 5, {}}, 10, 10, 0, 0, 0, 5},
        {"dataHeight 0 keeps the stored width", {10, 10, 0, 0, 50, -1, 5, 0, pixels(50)}, 10, 10, 0, 0, 5, 0},
        {"negative block sizes read as 0", {10, 10, 0, 0, 0, -1, -4, -9, {}}, 10, 10, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Jmp jmp = ReadOne(c.header);
        BmpPtr bmp = jmp.GetBmp(0, 0);
        // ASSERT leaves the test on failure, because the lines below dereference bmp.
        ASSERT_TRUE(bmp) << c.name;
        EXPECT_EQ(bmp->width, c.width) << c.name;
        EXPECT_EQ(bmp->height, c.height) << c.name;
        EXPECT_EQ(bmp->dataOffsetX, c.offsetX) << c.name;
        EXPECT_EQ(bmp->dataOffsetY, c.offsetY) << c.name;
        EXPECT_EQ(bmp->dataWidth, c.dataWidth) << c.name;
        EXPECT_EQ(bmp->dataHeight, c.dataHeight) << c.name;
        // The sprite's own size follows the repaired canvas of its single frame, not the stored
        // header.
        EXPECT_EQ(jmp.width, c.width) << c.name;
        EXPECT_EQ(jmp.height, c.height) << c.name;
    }
}

// A block size above 0 gives data a value even when no byte can be read, namely an empty vector.
// Size 0 leaves data unset, so users of data have to expect both.
TEST(JmpReaderTest, PixelBlocksOutsideTheBlobAreShortOrEmpty) {
    FrameHeader past{4, 4, 0, 0, 16, 1'000'000, 4, 4, {}};
    Jmp beyond = ReadOne(past);
    ASSERT_TRUE(beyond.GetBmp(0, 0)->data);
    EXPECT_TRUE(beyond.GetBmp(0, 0)->data->empty());
    EXPECT_EQ(beyond.GetBmp(0, 0)->Pixel(3, 3), 0);

    FrameHeader negative{4, 4, 0, 0, 16, -50, 4, 4, {}};
    EXPECT_TRUE(ReadOne(negative).GetBmp(0, 0)->data->empty());

    // Five of the 16 declared bytes exist. Rows are 4 wide, so Pixel(0, 1) is index 4 and gives
    // the last byte, 5, while Pixel(1, 1) is index 5, past the end, and gives 0.
    FrameHeader shortBlock{4, 4, 0, 0, 16, -1, 4, 4, {1, 2, 3, 4, 5}};
    Jmp cut = ReadOne(shortBlock);
    EXPECT_EQ(cut.GetBmp(0, 0)->data->size(), 5u);
    EXPECT_EQ(cut.GetBmp(0, 0)->Pixel(0, 1), 5);
    EXPECT_EQ(cut.GetBmp(0, 0)->Pixel(1, 1), 0);

    FrameHeader none{4, 4, 0, 0, 0, -1, 4, 4, {}};
    EXPECT_FALSE(ReadOne(none).GetBmp(0, 0)->data);
}

TEST(JmpReaderTest, IntegerFieldsPastTheEndFail) {
    auto blob = BlobBuilder().Solid(2, 2, 1).Build();
    // The blob is cut to 0, 13, 34 and 1076 bytes. Unlike a short pixel block, a cut through the
    // headers or palette must throw, so that no half-read sprite comes out.
    for (std::size_t length : {std::size_t{0}, std::size_t{13}, std::size_t{14 + 20}, std::size_t{14 + 40 + 1022}}) {
        std::vector<std::uint8_t> cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(Jmp(1, ERolePart::Body, cut, Jxt({{0, 1}}), std::nullopt), platform::FormatError) << length;
    }
    // Bytes 10 to 13 hold F, lowest byte first: FF FF FF 7F is 2147483647, and once the last byte
    // is FF as well it is -1.
    auto lying = BlobBuilder().Solid(2, 2, 1).Build();
    lying[10] = 0xFF;  // F far beyond the blob: the palette lies outside
    lying[11] = 0xFF;
    lying[12] = 0xFF;
    lying[13] = 0x7F;
    EXPECT_THROW(Jmp(1, ERolePart::Body, lying, Jxt({{0, 1}}), std::nullopt), platform::FormatError);
    lying[13] = 0xFF;  // negative F
    EXPECT_THROW(Jmp(1, ERolePart::Body, lying, Jxt({{0, 1}}), std::nullopt), platform::FormatError);
}

TEST(JmpReaderTest, PaletteZeroBytesBecomeEight) {
    // The rule works per byte: 10, 0, 30 turns into 10, 8, 30. Entry 2 is not set here and comes
    // out as 8, 8, 8.
    auto blob = BlobBuilder().Colour(1, 10, 0, 30).Solid(1, 1, 1).Build();
    Jmp jmp(1, ERolePart::Body, blob, Jxt({{0, 1}}), std::nullopt);
    ASSERT_EQ(jmp.colorTable.size(), 256u);
    EXPECT_EQ(jmp.colorTable[1].data, (std::array<std::uint8_t, 3>{10, 8, 30}));
    EXPECT_EQ(jmp.colorTable[2].data, (std::array<std::uint8_t, 3>{8, 8, 8}));
    EXPECT_EQ(jmp.picId, 1);
    EXPECT_EQ(jmp.rolePart, ERolePart::Body);
}

// Frames tagged with their animation in the canvas width: animation a has width a + 1.
std::vector<std::uint8_t> TaggedBlob(const std::vector<std::uint8_t>& jxt, int headers) {
    BlobBuilder builder;
    int made = 0;
    // Both loops stop at the header limit, so a caller can supply fewer headers than the table
    // promises. Frame f has height f + 1, which makes frame 1 of animation 2 a 3 x 2 canvas.
    for (std::size_t a = 0; a < jxt.size() && made < headers; ++a) {
        for (int f = 0; f < jxt[a] && made < headers; ++f, ++made) {
            builder.Solid(static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(f + 1), 1);
        }
    }
    return builder.Build();
}

TEST(JmpReaderTest, FrameHeadersAreDealtToAnimationsInIdOrder) {
    auto jxt = Jxt({{2, 2}, {5, 1}, {79, 3}});
    Jmp jmp(1, ERolePart::Body, TaggedBlob(jxt, 6), jxt, std::nullopt);
    ASSERT_EQ(jmp.bmps->size(), 80u);
    EXPECT_EQ(jmp.GetAnimationFrameCount(2), 2);
    EXPECT_EQ(jmp.GetBmp(2, 1)->width, 3);
    EXPECT_EQ(jmp.GetBmp(2, 1)->height, 2);
    EXPECT_EQ(jmp.GetBmp(5, 0)->width, 6);
    EXPECT_FALSE((*jmp.bmps)[79]) << "the last entry of the table is never used";
    EXPECT_EQ(jmp.GetAnimationFrameCount(79), 0);
    EXPECT_FALSE((*jmp.bmps)[0]);
}

TEST(JmpReaderTest, HeadersRunningOutLeaveLaterAnimationsEmpty) {
    // The table promises 8 frames but 4 headers exist. Animation 1 takes two, animation 3 gets the
    // other two and keeps two null frames, and animation 6 is left without a slot.
    auto jxt = Jxt({{1, 2}, {3, 4}, {6, 2}});
    Jmp jmp(1, ERolePart::Body, TaggedBlob(jxt, 4), jxt, std::nullopt);
    EXPECT_EQ(jmp.GetAnimationFrameCount(1), 2);
    ASSERT_EQ(jmp.GetAnimationFrameCount(3), 4) << "the animation where headers run out keeps all its slots";
    EXPECT_TRUE((*(*jmp.bmps)[3])[0]);
    EXPECT_TRUE((*(*jmp.bmps)[3])[1]);
    EXPECT_FALSE((*(*jmp.bmps)[3])[2]);
    EXPECT_FALSE((*(*jmp.bmps)[3])[3]);
    EXPECT_FALSE((*jmp.bmps)[6]);
}

TEST(JmpReaderTest, ActionFilterLoadsOnlyWantedAnimations) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> jxt;
        ActionFilter actions;
        std::vector<int> loaded;     // slots with frames read
        std::vector<int> slotsOnly;  // slots made but left unread
    };
    // A wanted pose covers its first id and the directions after it: pose 0 spans 0 to 7, pose 8
    // spans 8 to 15, pose 16 is 16 and 17. Within that span a right-hand id is left unread if its
    // mirror has frames, so 13 is skipped because 11 is there, while 5 is read when 3 has none. An
    // empty list and an absent list are opposites: nothing is read, or everything.
    const Case cases[] = {
        {"walk: mirror 5 of 3 is skipped", Jxt({{3, 1}, {5, 1}}), std::vector<int>{0}, {3}, {5}},
        {"walk: 5 loads when 3 has no frames", Jxt({{5, 1}}), std::vector<int>{0}, {5}, {}},
        {"empty list loads nothing", Jxt({{3, 1}, {8, 1}}), std::vector<int>{}, {}, {3, 8}},
        {"absent list loads everything", Jxt({{3, 1}, {5, 1}, {8, 1}}), std::nullopt, {3, 5, 8}, {}},
        {"single-direction pose", Jxt({{17, 1}, {60, 1}}), std::vector<int>{60}, {60}, {17}},
        {"sit mirrors 48 and 49", Jxt({{46, 1}, {47, 1}, {48, 1}, {49, 1}}), std::vector<int>{46}, {46, 47}, {48, 49}},
        {"second pose decides", Jxt({{9, 1}, {11, 1}, {13, 1}, {16, 1}}), std::vector<int>{16, 8}, {9, 11, 16}, {13}},
    };
    for (const Case& c : cases) {
        // With one header per promised frame, an unread slot is the filter's doing and not a lack
        // of headers.
        int total = 0;
        for (auto n : c.jxt) total += n;
        Jmp jmp(1, ERolePart::Body, TaggedBlob(c.jxt, total), c.jxt, c.actions);
        for (int a : c.loaded) {
            ASSERT_TRUE((*jmp.bmps)[static_cast<std::size_t>(a)]) << c.name << " " << a;
            EXPECT_TRUE(jmp.GetBmp(a, 0)) << c.name << " " << a;
            // Skipped animations still use up their headers. With 17 and 60 in the table and pose
            // 60 wanted, 60 must get the second header, width 61, and not the 18 meant for 17.
            EXPECT_EQ(jmp.GetBmp(a, 0)->width, a + 1) << c.name << " " << a;
        }
        for (int a : c.slotsOnly) {
            ASSERT_TRUE((*jmp.bmps)[static_cast<std::size_t>(a)]) << c.name << " " << a;
            EXPECT_EQ(jmp.GetAnimationFrameCount(a), 1) << c.name << " " << a;
            EXPECT_FALSE(jmp.GetBmp(a, 0)) << c.name << " " << a;
        }
    }
}

TEST(JmpReaderTest, GetBmpClampsIdsAndFrames) {
    auto jxt = Jxt({{3, 3}});
    Jmp read(1, ERolePart::Body, TaggedBlob(jxt, 3), jxt, std::nullopt);
    EXPECT_FALSE(read.GetBmp(200, 0)) << "lowered to slot 79, which is always empty";
    // Frame 99 is lowered to the last frame, 2. Two null pointers would also compare equal, hence
    // the separate check that a frame is there.
    EXPECT_EQ(read.GetBmp(3, 99), read.GetBmp(3, 2));
    EXPECT_TRUE(read.GetBmp(3, 99));
    // Clamping works downwards only: a negative id or frame gives null and is not raised to 0.
    EXPECT_FALSE(read.GetBmp(-1, 0));
    EXPECT_FALSE(read.GetBmp(3, -1));
    EXPECT_FALSE(read.GetBmp(4, 0));
    EXPECT_FALSE(Jmp().GetBmp(0, 0));

    // The limit is the real number of slots, not a fixed 79: with four slots, id 200 is lowered to
    // 3, whose width is 3 + 10 = 13.
    Jmp strip;
    strip.bmps.emplace();
    for (int k = 0; k < 4; ++k) {
        auto bmp = std::make_shared<Bmp>();
        bmp->width = k + 10;
        strip.bmps->push_back(AnimationFrames{bmp});
    }
    ASSERT_TRUE(strip.GetBmp(200, 0));
    EXPECT_EQ(strip.GetBmp(200, 0)->width, 13);
}

TEST(JmpReaderTest, FrameCountsAndHeights) {
    Jmp jmp;
    EXPECT_EQ(jmp.GetAnimationFrameCount(0), 0);
    EXPECT_EQ(jmp.GetAnimationFrameHeight(0), 0);
    // Six slots without frames. Slot 2 then gets a null frame before a real one, slot 4 a real
    // one, and slot 5 a null frame alone, so that missing slots and missing frames can be told
    // apart.
    jmp.bmps.emplace(6);
    auto tall = std::make_shared<Bmp>();
    tall->dataHeight = 33;
    auto low = std::make_shared<Bmp>();
    low->dataHeight = 12;
    (*jmp.bmps)[2] = AnimationFrames{nullptr, tall};
    (*jmp.bmps)[4] = AnimationFrames{low};
    (*jmp.bmps)[5] = AnimationFrames{nullptr};
    EXPECT_EQ(jmp.GetAnimationFrameCount(2), 2);
    EXPECT_EQ(jmp.GetAnimationFrameCount(3), 0);
    // Unlike GetBmp, the count does not clamp: id 6 is one past the last slot and gives 0.
    EXPECT_EQ(jmp.GetAnimationFrameCount(6), 0);
    EXPECT_EQ(jmp.GetAnimationFrameCount(-1), 0);
    EXPECT_EQ(jmp.GetAnimationFrameHeight(4), 12);
    EXPECT_EQ(jmp.GetAnimationFrameHeight(2), 33) << "first present frame of the slot";
    EXPECT_EQ(jmp.GetAnimationFrameHeight(5), 0) << "slot present, no frame";
    // The fallback searches from slot 0 upwards, so slot 2 with 33 wins over slot 4 with 12. An id
    // beyond the slots takes the same path.
    EXPECT_EQ(jmp.GetAnimationFrameHeight(3), 33) << "empty slot: first animation with a frame";
    EXPECT_EQ(jmp.GetAnimationFrameHeight(60), 33);
}

TEST(JmpReaderTest, PoseAndMirrorTables) {
    const std::pair<int, int> dirs[] = {{0, 8}, {3, 5}, {8, 8}, {16, 2}, {17, 1}, {18, 8}, {26, 2}, {36, 2},
                                        {44, 2}, {45, 1}, {46, 4}, {50, 8}, {51, 1}, {-1, 1}};
    for (auto [pose, n] : dirs) EXPECT_EQ(Jmp::GetPoseDirCount(pose), n) << pose;
    // Each pair is right-hand id, then left-hand id. In an eight-direction pose starting at p the
    // two add up to 2p + 8, as 13 + 11 = 24 for p = 8. The flag picks the side wanted, and an id
    // already on that side, or one without a partner such as 4, comes back unchanged.
    const std::pair<int, int> mirrors[] = {{5, 3},   {6, 2},   {7, 1},   {13, 11}, {14, 10}, {15, 9},  {23, 21},
                                           {24, 20}, {25, 19}, {48, 47}, {49, 46}, {55, 53}, {56, 52}, {57, 51}};
    for (auto [right, left] : mirrors) {
        EXPECT_EQ(Jmp::GetAnimationMirrorId(right, false), left);
        EXPECT_EQ(Jmp::GetAnimationMirrorId(left, true), right);
        EXPECT_EQ(Jmp::GetAnimationMirrorId(left, false), left);
        EXPECT_EQ(Jmp::GetAnimationMirrorId(right, true), right);
    }
    EXPECT_EQ(Jmp::GetAnimationMirrorId(4, false), 4);
    EXPECT_EQ(Jmp::GetAnimationMirrorId(4, true), 4);
}

}  // namespace
}  // namespace quarnel::sprite
