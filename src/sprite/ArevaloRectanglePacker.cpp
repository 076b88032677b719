/*
 * Places rectangles one at a time without overlap, trying a list of candidate corner points kept
 * sorted by x + y. TryPack finds the first point that fits, enlarging the used area when none
 * does, then slides the rectangle towards an edge and records it with two new points. The used
 * area only grows, and later calls start from the size the last success left.
 */
#include "sprite/ArevaloRectanglePacker.h"

#include <algorithm>

namespace quarnel::sprite {
namespace {

// Sums in 64 bits: sizes come from sprites and options, and an overflowing
// edge must not turn into a small one.
std::int64_t Edge(std::int32_t start, std::int32_t extent) {
    return static_cast<std::int64_t>(start) + static_cast<std::int64_t>(extent);
}

std::int64_t Rank(PackPoint p) { return static_cast<std::int64_t>(p.x) + static_cast<std::int64_t>(p.y); }

// Edges are half-open, so touching rectangles do not overlap: x 0 with width 10 and x 10 can stand
// side by side.
bool Overlap(const PackRectangle& a, const PackRectangle& b) {
    return a.x < Edge(b.x, b.width) && b.x < Edge(a.x, a.width) && a.y < Edge(b.y, b.height) &&
           b.y < Edge(a.y, a.height);
}

// Doubling stops at the limit: 64 with a limit of 100 becomes 100.
std::int32_t Doubled(std::int32_t size, std::int32_t limit) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(2 * static_cast<std::int64_t>(size), limit));
}

}  // namespace

ArevaloRectanglePacker::ArevaloRectanglePacker(std::int32_t packingAreaWidth, std::int32_t packingAreaHeight)
    : RectanglePacker(packingAreaWidth, packingAreaHeight),
      // An empty area stays empty: only empty rectangles fit it.
      actualPackingAreaWidth_(std::min(packingAreaWidth, 1)),
      actualPackingAreaHeight_(std::min(packingAreaHeight, 1)) {}

bool ArevaloRectanglePacker::TryPack(std::int32_t rectangleWidth, std::int32_t rectangleHeight,
                                     PackPoint& placement) {
    const int anchorIndex =
        SelectAnchorRecursive(rectangleWidth, rectangleHeight, actualPackingAreaWidth_, actualPackingAreaHeight_);
    if (anchorIndex == -1) {
        placement = {};
        return false;
    }
    const PackPoint anchor = anchors_[static_cast<std::size_t>(anchorIndex)];
    placement = anchor;
    OptimizePlacement(placement, rectangleWidth, rectangleHeight);

    // The anchor is used up only if the rectangle still covers it after sliding. With an anchor at
    // x 10, a rectangle of width 5 moved to x 4 ends at 9, so the anchor stays available.
    if (Edge(placement.x, rectangleWidth) > anchor.x && Edge(placement.y, rectangleHeight) > anchor.y) {
        // Must come before the insertions below, which could shift the anchor away from this
        // index.
        anchors_.erase(anchors_.begin() + anchorIndex);
    }
    // New anchors are not checked here; one that lies on the border or inside another rectangle is
    // passed over later by IsFree.
    InsertAnchor({placement.x + rectangleWidth, placement.y});
    InsertAnchor({placement.x, placement.y + rectangleHeight});
    packedRectangles_.push_back({placement.x, placement.y, rectangleWidth, rectangleHeight});
    return true;
}

int ArevaloRectanglePacker::SelectAnchorRecursive(std::int32_t width, std::int32_t height, std::int32_t testedWidth,
                                                  std::int32_t testedHeight) {
    // A 3 x 2 rectangle in an empty 16 x 16 area tests 1 x 1, 2 x 1, 2 x 2 and then fits at 4 x 2.
    // The members change only on success, so a rectangle that fits nowhere leaves the used area as
    // it was.
    for (;;) {
        const int index = FindFirstFreeAnchor(width, height, testedWidth, testedHeight);
        if (index != -1) {
            actualPackingAreaWidth_ = testedWidth;
            actualPackingAreaHeight_ = testedHeight;
            return index;
        }
        // The smaller side grows first; the height once the width is at its limit.
        const bool growHeight = testedWidth >= PackingAreaWidth || testedHeight < testedWidth;
        if (growHeight && testedHeight < PackingAreaHeight) {
            testedHeight = Doubled(testedHeight, PackingAreaHeight);
        } else if (testedWidth < PackingAreaWidth) {
            testedWidth = Doubled(testedWidth, PackingAreaWidth);
        } else {
            return -1;
        }
    }
}

int ArevaloRectanglePacker::FindFirstFreeAnchor(std::int32_t width, std::int32_t height, std::int32_t testedWidth,
                                                std::int32_t testedHeight) const {
    for (std::size_t i = 0; i < anchors_.size(); ++i) {
        const PackRectangle candidate{anchors_[i].x, anchors_[i].y, width, height};
        if (IsFree(candidate, testedWidth, testedHeight)) return static_cast<int>(i);
    }
    return -1;
}

bool ArevaloRectanglePacker::IsFree(const PackRectangle& rectangle, std::int32_t testedWidth,
                                    std::int32_t testedHeight) const {
    if (rectangle.x < 0 || rectangle.y < 0 || Edge(rectangle.x, rectangle.width) > testedWidth ||
        Edge(rectangle.y, rectangle.height) > testedHeight) {
        return false;
    }
    return std::none_of(packedRectangles_.begin(), packedRectangles_.end(),
                        [&](const PackRectangle& packed) { return Overlap(rectangle, packed); });
}

void ArevaloRectanglePacker::OptimizePlacement(PackPoint& placement, std::int32_t width, std::int32_t height) const {
    PackRectangle probe{placement.x, placement.y, width, height};

    // The first probe is the anchor position itself, already known to be free. The loop ends at
    // the first obstacle or at x -1, which IsFree rejects.
    std::int32_t leftMost = placement.x;
    while (IsFree(probe, PackingAreaWidth, PackingAreaHeight)) {
        leftMost = probe.x;
        --probe.x;
    }
    // Both slides are measured from the anchor, because only one of them is applied.
    probe.x = placement.x;

    std::int32_t topMost = placement.y;
    while (IsFree(probe, PackingAreaWidth, PackingAreaHeight)) {
        topMost = probe.y;
        --probe.y;
    }

    // Ties move up.
    if (placement.y - topMost >= placement.x - leftMost) {
        placement.y = topMost;
    } else {
        placement.x = leftMost;
    }
}

void ArevaloRectanglePacker::InsertAnchor(PackPoint anchor) {
    const std::int64_t rank = Rank(anchor);
    int low = 0;
    // Signed on purpose: an empty list gives -1, which skips the loop and inserts at index 0.
    int high = static_cast<int>(anchors_.size()) - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const std::int64_t middleRank = Rank(anchors_[static_cast<std::size_t>(middle)]);
        if (middleRank == rank) {
            anchors_.insert(anchors_.begin() + middle, anchor);
            return;
        }
        if (middleRank < rank) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // Here low is the first position with a larger rank: adding rank 6 to 0, 4, 9 inserts at index
    // 2.
    anchors_.insert(anchors_.begin() + low, anchor);
}

}  // namespace quarnel::sprite
