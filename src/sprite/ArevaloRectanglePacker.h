#pragma once

#include "sprite/RectanglePacker.h"

#include <cstdint>
#include <vector>

namespace quarnel::sprite {

// Anchor-based packer: every placed rectangle adds anchors at its top-right
// and bottom-left corners; a new rectangle goes to the first anchor (in
// ascending x + y) where it fits, then slides up or left as far as it can.
// The used area starts at 1 x 1 (never beyond the packing area) and doubles
// its smaller side when nothing fits.
class ArevaloRectanglePacker final : public RectanglePacker {
public:
    ArevaloRectanglePacker(std::int32_t packingAreaWidth, std::int32_t packingAreaHeight);

    bool TryPack(std::int32_t rectangleWidth, std::int32_t rectangleHeight, PackPoint& placement) override;

    // Inserts by rank x + y (binary search; an equal rank inserts at the probe).
    void InsertAnchor(PackPoint anchor);

    std::int32_t actualPackingAreaWidth() const { return actualPackingAreaWidth_; }
    std::int32_t actualPackingAreaHeight() const { return actualPackingAreaHeight_; }
    const std::vector<PackPoint>& anchors() const { return anchors_; }
    const std::vector<PackRectangle>& packedRectangles() const { return packedRectangles_; }

private:
    int SelectAnchorRecursive(std::int32_t width, std::int32_t height, std::int32_t testedWidth,
                              std::int32_t testedHeight);
    int FindFirstFreeAnchor(std::int32_t width, std::int32_t height, std::int32_t testedWidth,
                            std::int32_t testedHeight) const;
    bool IsFree(const PackRectangle& rectangle, std::int32_t testedWidth, std::int32_t testedHeight) const;
    void OptimizePlacement(PackPoint& placement, std::int32_t width, std::int32_t height) const;

    std::int32_t actualPackingAreaWidth_;
    std::int32_t actualPackingAreaHeight_;
    std::vector<PackPoint> anchors_{PackPoint{0, 0}};
    std::vector<PackRectangle> packedRectangles_;
};

}  // namespace quarnel::sprite
