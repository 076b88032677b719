#pragma once

#include <cstdint>

namespace quarnel::sprite {

struct PackPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(PackPoint, PackPoint) = default;
};

struct PackRectangle {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(PackRectangle, PackRectangle) = default;
};

// Places rectangles one at a time inside an area of at most
// PackingAreaWidth x PackingAreaHeight.
class RectanglePacker {
public:
    RectanglePacker(std::int32_t packingAreaWidth, std::int32_t packingAreaHeight)
        : PackingAreaWidth(packingAreaWidth), PackingAreaHeight(packingAreaHeight) {}
    virtual ~RectanglePacker() = default;

    // False (placement (0, 0)) when the rectangle does not fit any more.
    virtual bool TryPack(std::int32_t rectangleWidth, std::int32_t rectangleHeight, PackPoint& placement) = 0;

    const std::int32_t PackingAreaWidth;
    const std::int32_t PackingAreaHeight;
};

}  // namespace quarnel::sprite
