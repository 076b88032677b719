/*
 * Checks the palette colour type: how its constructors and setters treat zero, how one tint digit
 * changes one channel, which digits of the tint codes reach which body part, and how tables are
 * tinted and copied. A table has 256 entries and a part owns 16 neighbouring ones, starting at 16
 * times its enum value. Tests mostly start from a table of one uniform colour, so that an entry
 * changed by mistake stands out.
 */
#include "sprite/VasheColor.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

namespace quarnel::sprite {
namespace {

std::vector<VasheColor> TableOf(VasheColor colour) { return std::vector<VasheColor>(256, colour); }

TEST(VasheColorTest, ZeroChannelsAreStoredAsEight) {
    VasheColor c(0, 0, 0);
    EXPECT_EQ(c.data, (std::array<std::uint8_t, 3>{8, 8, 8}));
    EXPECT_EQ(VasheColor().data, (std::array<std::uint8_t, 3>{8, 8, 8}));
    VasheColor d(1, 2, 3);
    d.setG(0);
    EXPECT_EQ(d.g(), 8);
    // A zero goes through the setter here too; data is compared as a whole afterwards, so r, g and
    // b are checked together.
    d.setR(0);
    d.setB(200);
    EXPECT_EQ(d.data, (std::array<std::uint8_t, 3>{8, 8, 200}));
}

TEST(VasheColorTest, TintChannelClampsToFiveAndTwoHundredFifty) {
    struct Case {
        std::uint8_t value;
        int digit;
        std::uint8_t expected;
    };
    // Digit 4 leaves a channel as it is and a step up or down changes it by a quarter: 100 with
    // digit 5 is 125, with digit 3 it is 75. The result stays within 5 to 250, so 200 with digit 9
    // (450) ends at 250 and 60 with digit 0 ends at 5. Very dark input is not simply scaled: 3
    // with digit 9 gives 128, not about 7.
    const Case cases[] = {
        {200, 9, 250}, {60, 0, 5}, {5, 4, 5}, {3, 4, 5}, {3, 9, 128}, {100, 4, 100}, {6, 4, 6}, {250, 4, 250},
        {255, 4, 250}, {100, 5, 125}, {100, 3, 75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VasheColor::TintChannel(c.value, c.digit), c.expected) << int(c.value) << " digit " << c.digit;
    }
}

TEST(VasheColorTest, TintCodeDigitsPickTheRightPart) {
    struct Case {
        EColorPart part;
        std::int32_t tint[5];
        std::array<std::uint8_t, 3> expected;  // from (100, 100, 100)
    };
    // A code holds groups of three decimal digits, one digit each for red, green and blue. Skin
    // reads the lowest group of the first code, 789, which turns 100 into 175, 200 and 225; Helm
    // reads the highest group and Hair the middle one. Orna1 finds only zeros in its group of 567
    // and drops to the lower limit 5. Eye and Shadow have no digits, so codes full of nines leave
    // them alone.
    const Case cases[] = {
        {EColorPart::Skin, {444444789, 0, 0, 0, 0}, {175, 200, 225}},
        {EColorPart::Helm, {987444444, 0, 0, 0, 0}, {225, 200, 175}},
        {EColorPart::Hair, {444123444, 0, 0, 0, 0}, {25, 50, 75}},
        {EColorPart::Clothes, {0, 567000000, 0, 0, 0}, {125, 150, 175}},
        {EColorPart::Orna1, {0, 567, 0, 0, 0}, {5, 5, 5}},
        {EColorPart::Orna2, {0, 567, 0, 0, 0}, {125, 150, 175}},
        {EColorPart::Orna3, {0, 0, 345000000, 0, 0}, {75, 100, 125}},
        {EColorPart::Orna4, {0, 0, 345000, 0, 0}, {75, 100, 125}},
        {EColorPart::Boots, {0, 0, 345, 0, 0}, {75, 100, 125}},
        {EColorPart::Weapon, {0, 0, 0, 654000000, 0}, {150, 125, 100}},
        {EColorPart::WeaponOrna, {0, 0, 0, 654000, 0}, {150, 125, 100}},
        {EColorPart::Wrist, {0, 0, 0, 654, 0}, {150, 125, 100}},
        {EColorPart::Cape, {0, 0, 0, 0, 123456}, {100, 125, 150}},
        {EColorPart::Eye, {999999999, 999999999, 999999999, 999999999, 999999999}, {100, 100, 100}},
        {EColorPart::Shadow, {999999999, 999999999, 999999999, 999999999, 999999999}, {100, 100, 100}},
    };
    for (const Case& c : cases) {
        auto table = TableOf(VasheColor(100, 100, 100));
        VasheColor::Tint(table, c.part, c.tint[0], c.tint[1], c.tint[2], c.tint[3], c.tint[4]);
        int region = static_cast<int>(c.part);
        for (int i = 0; i < 256; ++i) {
            // Integer division maps an index to its part; the other 240 entries must keep their
            // colour.
            bool inRegion = i / 16 == region;
            auto expected = inRegion ? c.expected : std::array<std::uint8_t, 3>{100, 100, 100};
            ASSERT_EQ(table[static_cast<std::size_t>(i)].data, expected) << "part " << region << " index " << i;
        }
    }
}

TEST(VasheColorTest, PartWithoutDigitsIsOnlyClamped) {
    auto table = TableOf(VasheColor(100, 100, 100));
    // Index 208 is the first entry of the Eye region, 13 * 16. The bytes are written straight into
    // data because the setters would turn the 0 into 8.
    table[208].data = {3, 255, 0};
    VasheColor::Tint(table, EColorPart::Eye, 0, 0, 0, 0, 0);
    EXPECT_EQ(table[208].data, (std::array<std::uint8_t, 3>{5, 250, 5}));
    EXPECT_EQ(table[209].data, (std::array<std::uint8_t, 3>{100, 100, 100}));
}

TEST(VasheColorTest, TintFromSourceDoesNotAccumulate) {
    auto source = TableOf(VasheColor(100, 100, 100));
    std::vector<VasheColor> dest(256);
    VasheColor::Tint(dest, source, EColorPart::Cape, 9, 9, 9);
    // The second call starts again from the source's 100, giving 125, 100 and 75. Had it built on
    // the first result of 225, red would have reached the limit of 250.
    VasheColor::Tint(dest, source, EColorPart::Cape, 5, 4, 3);
    EXPECT_EQ(dest[224].data, (std::array<std::uint8_t, 3>{125, 100, 75}));
    EXPECT_EQ(dest[239].data, (std::array<std::uint8_t, 3>{125, 100, 75}));
    // Cape covers 224 to 239, so the entry just before it still has the default colour.
    EXPECT_EQ(dest[223].data, (std::array<std::uint8_t, 3>{8, 8, 8}));
    EXPECT_EQ(source[224].data, (std::array<std::uint8_t, 3>{100, 100, 100}));
}

TEST(VasheColorTest, TintRefusesARegionOutsideThePalette) {
    // Cape starts at index 224, which a table of 100 entries does not reach; part 16 below would
    // start at 256, just past a full table.
    std::vector<VasheColor> small(100);
    EXPECT_THROW(VasheColor::Tint(small, EColorPart::Cape, 0, 0, 0, 0, 0), platform::ArgumentError);
    auto table = TableOf(VasheColor());
    EXPECT_THROW(VasheColor::Tint(table, table, static_cast<EColorPart>(16), 4, 4, 4), platform::ArgumentError);
}

TEST(VasheColorTest, CopyReplacesATableOfAnotherLengthAndKeepsZeroBytes) {
    std::vector<VasheColor> source(3);
    // Set through data to get real zeros into the source; the copy has to take the bytes over
    // without raising them to 8.
    source[1].data = {0, 7, 0};
    std::vector<VasheColor> dest(10, VasheColor(1, 1, 1));
    VasheColor::Copy(source, dest);
    ASSERT_EQ(dest.size(), 3u);
    EXPECT_EQ(dest[1].data, (std::array<std::uint8_t, 3>{0, 7, 0}));
    EXPECT_EQ(dest[0].data, (std::array<std::uint8_t, 3>{8, 8, 8}));

    std::vector<VasheColor> same(3, VasheColor(1, 1, 1));
    VasheColor::Copy(source, same);
    EXPECT_EQ(same[1].data, (std::array<std::uint8_t, 3>{0, 7, 0}));
    EXPECT_EQ(same[2].data, (std::array<std::uint8_t, 3>{8, 8, 8}));
}

}  // namespace
}  // namespace quarnel::sprite
