#pragma once

#include "sprite/AtlasInfo.h"
#include "sprite/Bmp.h"
#include "sprite/FailCode.h"
#include "sprite/RectanglePacker.h"
#include "sprite/VasheColor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quarnel::sprite {

// Packs frame blocks into one atlas: first into the maximum area, then into
// ever smaller candidate sizes (by the smallest frame) until the size stops
// changing, and rasterises the blocks through a palette. One instance per
// packing; not shared between threads.
class ImagePacker {
public:
    // Largest size, padding and block side accepted; keeps every edge sum
    // inside 32 bits.
    static constexpr std::int32_t MAX_EXTENT = 1 << 20;

    // Success with outputAtlas set, FailedToPackImage when the frames do not
    // fit, FailedToSaveImage when they cannot be rasterised. Throws
    // ArgumentError for a null frame or a size, padding or block side
    // outside 0..MAX_EXTENT.
    FailCode PackImage(const std::vector<BmpPtr>& images, const std::vector<VasheColor>& colorTable,
                       bool requirePowerOfTwo, bool requireSquareImage, std::int32_t maximumWidth,
                       std::int32_t maximumHeight, std::int32_t imagePadding, int format,
                       std::optional<AtlasInfo>& outputAtlas);

    // Bytes per pixel of the output buffer for a texture format code.
    static std::size_t OutputBytesPerPixel(int format);
    // The next power of two at or above value (0 stays 0).
    static std::int32_t NextPowerOfTwo(std::int32_t value);

private:
    bool PackImageRectangles(const std::vector<BmpPtr>& images);
    bool TestPackingImages(const std::vector<BmpPtr>& images, std::int32_t testWidth, std::int32_t testHeight,
                           std::vector<PackRectangle>& testImagePlacement) const;
    std::optional<AtlasInfo> CreateOutputImage(const std::vector<BmpPtr>& images,
                                               const std::vector<VasheColor>& colorTable, int format) const;
    bool DrawFrame(const Bmp& frame, const PackRectangle& placement, const std::vector<VasheColor>& colorTable,
                   int format, std::vector<std::uint8_t>& buffer) const;

    bool requirePow2 = false;
    bool requireSquare = false;
    std::int32_t padding = 0;
    std::int32_t outputWidth = 0;
    std::int32_t outputHeight = 0;
    // Input positions in packing order: widest first, then tallest, then input order.
    std::vector<int> imageIndexes;
    // Placed rectangle of every input position (padding included); empty
    // until a packing succeeded.
    std::vector<PackRectangle> imagePlacement;
};

}  // namespace quarnel::sprite
