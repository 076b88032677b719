/*
 * Exercises a rectangle packer that keeps a list of anchors, the candidate corners for the next
 * rectangle, ordered by x + y. TryPack puts a rectangle at a free anchor, drops anchors it covers,
 * adds new corners and enlarges the area in use up to the size given to the constructor. The tests
 * look at the positions returned, the anchor list and the area reached.
 */
#include "sprite/ArevaloRectanglePacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarnel::sprite {
namespace {

// The rank of an anchor is x + y, the key by which the list is sorted.
std::vector<int> Ranks(const ArevaloRectanglePacker& packer) {
    std::vector<int> ranks;
    for (PackPoint p : packer.anchors()) ranks.push_back(p.x + p.y);
    return ranks;
}

TEST(ArevaloRectanglePacker, InsertAnchorPutsAnEqualRankAtTheFirstProbe) {
    ArevaloRectanglePacker packer(100, 100);
    packer.InsertAnchor({5, 0});
    packer.InsertAnchor({9, 0});
    packer.InsertAnchor({0, 5});
    // The leading 0 is the anchor (0, 0), which a new packer already holds.
    ASSERT_EQ(Ranks(packer), (std::vector<int>{0, 5, 5, 9}));

    packer.InsertAnchor({2, 3});

    // Ranks alone cannot show which of the equal anchors is the new one, so its exact place is
    // checked: index 1, ahead of both older anchors of rank 5. Placement depends on this order.
    EXPECT_EQ(packer.anchors()[1], (PackPoint{2, 3}));
    EXPECT_EQ(Ranks(packer), (std::vector<int>{0, 5, 5, 5, 9}));
}

TEST(ArevaloRectanglePacker, InsertAnchorWithoutEqualRankKeepsAscendingOrder) {
    ArevaloRectanglePacker packer(100, 100);
    for (PackPoint p : {PackPoint{7, 0}, PackPoint{0, 3}, PackPoint{10, 10}, PackPoint{1, 0}}) packer.InsertAnchor(p);
    EXPECT_EQ(Ranks(packer), (std::vector<int>{0, 1, 3, 7, 20}));
}

TEST(ArevaloRectanglePacker, GrowsTheSmallerSideFromOneByOne) {
    ArevaloRectanglePacker packer(64, 64);
    PackPoint at;
    ASSERT_TRUE(packer.TryPack(3, 2, at));
    EXPECT_EQ(at, (PackPoint{0, 0}));
    // 1x1 -> 2x1 -> 2x2 -> 4x2: the height grows only while it is the smaller side.
    EXPECT_EQ(packer.actualPackingAreaWidth(), 4);
    EXPECT_EQ(packer.actualPackingAreaHeight(), 2);
    // The 3x2 rectangle leaves the corners (0, 2) and (3, 0), ranked 2 and 3; the starting anchor
    // is gone.
    EXPECT_EQ(Ranks(packer), (std::vector<int>{2, 3}));
}

TEST(ArevaloRectanglePacker, PlacesBesideThenBelowAndSlidesIntoGaps) {
    ArevaloRectanglePacker packer(16, 16);
    PackPoint a, b, c;
    ASSERT_TRUE(packer.TryPack(4, 4, a));
    ASSERT_TRUE(packer.TryPack(4, 2, b));
    ASSERT_TRUE(packer.TryPack(4, 2, c));
    EXPECT_EQ(a, (PackPoint{0, 0}));
    EXPECT_EQ(b, (PackPoint{4, 0}));
    // (0, 4) would leave the 8x4 area; the anchor below b is free.
    EXPECT_EQ(c, (PackPoint{4, 2}));
    EXPECT_EQ(packer.packedRectangles().size(), 3u);
}

TEST(ArevaloRectanglePacker, FailsWhenTheFullAreaIsUsedUp) {
    ArevaloRectanglePacker packer(8, 8);
    PackPoint at;
    // Four 4x4 squares use up all 64 cells of the 8x8 area, so not even a 1x1 fits afterwards.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(packer.TryPack(4, 4, at));
    EXPECT_FALSE(packer.TryPack(1, 1, at));
    // The out parameter is reset on failure; it does not keep the position of the last rectangle
    // that fitted.
    EXPECT_EQ(at, (PackPoint{0, 0}));
    EXPECT_FALSE(packer.TryPack(9, 1, at));
}

TEST(ArevaloRectanglePacker, NeverPlacesBeyondAnEmptyArea) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 8}, std::pair{8, 0}}) {
        ArevaloRectanglePacker packer(w, h);
        // Starts away from the origin, so the (0, 0) after the failed call can only come from
        // TryPack itself.
        PackPoint at{5, 5};
        EXPECT_FALSE(packer.TryPack(1, 1, at)) << w << "x" << h;
        EXPECT_EQ(at, (PackPoint{0, 0}));
        EXPECT_TRUE(packer.TryPack(0, 0, at)) << "an empty rectangle fits an empty area";
        EXPECT_EQ(at, (PackPoint{0, 0}));
        // The reported area must stay within the limits even when a side is 0, although growth
        // otherwise begins at 1x1.
        EXPECT_LE(packer.actualPackingAreaWidth(), w);
        EXPECT_LE(packer.actualPackingAreaHeight(), h);
    }
}

TEST(ArevaloRectanglePacker, RemovesTheAnchorARectangleCovers) {
    ArevaloRectanglePacker packer(16, 16);
    PackPoint at;
    ASSERT_TRUE(packer.TryPack(2, 2, at));
    // (0, 0) was covered and removed; the two corners are the anchors.
    EXPECT_EQ(packer.anchors(), (std::vector<PackPoint>{{0, 2}, {2, 0}}));
}

}  // namespace
}  // namespace quarnel::sprite
