/*
 * Packs frame blocks into one atlas and paints them through a palette. PackImage checks the input,
 * sorts the frame indexes and then runs two stages: PackImageRectangles searches for a small atlas
 * size by repeated trial packings, and CreateOutputImage draws the blocks at the placements found.
 * The stages communicate through outputWidth, outputHeight and imagePlacement, so drawing must
 * follow a successful search. Placements and texture rectangles stay in input order, whatever
 * order the blocks were packed in.
 */
#include "sprite/ImagePacker.h"

#include "platform/core/Error.h"
#include "platform/render/TextureFormat.h"
#include "sprite/ArevaloRectanglePacker.h"

#include <algorithm>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>
#include <string>

namespace quarnel::sprite {
namespace {

using platform::TextureFormat;

// Codes 32 and 33 (the engine's PVRTC 4-bit numbers) carry one palette index
// per pixel instead of a colour.
bool HoldsPaletteIndices(int format) {
    const auto kind = static_cast<TextureFormat>(format);
    return kind == TextureFormat::PVRTC_RGB4 || kind == TextureFormat::PVRTC_RGBA4;
}

bool IsRgb565(int format) { return static_cast<TextureFormat>(format) == TextureFormat::RGB565; }

// With no frames the shrinking loop subtracts the largest 32-bit value from
// a negative size; that step wraps around instead of overflowing.
std::int32_t Plus(std::int32_t a, std::int64_t b) { return static_cast<std::int32_t>(a + b); }
// The difference is formed in 64 bits and then narrowed: -2 minus 2147483647 is -2147483649, which
// narrows to 2147483647.
std::int32_t Minus(std::int32_t a, std::int64_t b) { return static_cast<std::int32_t>(a - b); }

void CheckExtent(std::int32_t value, const char* what) {
    if (value < 0 || value > ImagePacker::MAX_EXTENT) {
        throw platform::ArgumentError(std::string(what) + " must lie in 0.." + std::to_string(ImagePacker::MAX_EXTENT));
    }
}

// 0 is also what Pixel returns past the stored bytes, so a block with too little data ends in
// unpainted pixels.
bool Transparent(std::uint8_t value) { return value == 0 || value == 254 || value == 255; }

// A texture coordinate: pixels over the atlas side. Along a side of 0 (an
// atlas of empty blocks) every coordinate is 0 rather than 0 / 0.
float TextureCoordinate(std::int32_t pixels, std::int32_t side) {
    return side == 0 ? 0.0f : static_cast<float>(pixels) / static_cast<float>(side);
}

}  // namespace

FailCode ImagePacker::PackImage(const std::vector<BmpPtr>& images, const std::vector<VasheColor>& colorTable,
                                bool requirePowerOfTwo, bool requireSquareImage, std::int32_t maximumWidth,
                                std::int32_t maximumHeight, std::int32_t imagePadding, int format,
                                std::optional<AtlasInfo>& outputAtlas) {
    // All checks run before any member or outputAtlas changes, so a throw leaves the previous
    // state as it was.
    CheckExtent(maximumWidth, "the atlas width");
    CheckExtent(maximumHeight, "the atlas height");
    CheckExtent(imagePadding, "the padding");
    for (const BmpPtr& image : images) {
        if (!image) throw platform::ArgumentError("a frame to pack is missing");
        CheckExtent(image->dataWidth, "a frame's block width");
        CheckExtent(image->dataHeight, "a frame's block height");
    }

    imageIndexes.resize(images.size());
    std::iota(imageIndexes.begin(), imageIndexes.end(), 0);
    // Only the indexes are sorted, which keeps each result tied to its input position. The stable
    // sort keeps equal blocks in input order, so the comparison needs no further tie-break.
    std::stable_sort(imageIndexes.begin(), imageIndexes.end(), [&](int a, int b) {
        const Bmp& first = *images[static_cast<std::size_t>(a)];
        const Bmp& second = *images[static_cast<std::size_t>(b)];
        if (first.dataWidth != second.dataWidth) return first.dataWidth > second.dataWidth;
        return first.dataHeight > second.dataHeight;
    });

    padding = imagePadding;
    outputWidth = maximumWidth;
    outputHeight = maximumHeight;
    requirePow2 = requirePowerOfTwo;
    requireSquare = requireSquareImage;
    outputAtlas.reset();
    // PackImageRectangles reads an empty placement list as "nothing has fitted yet", so leftovers
    // from an earlier call must go.
    imagePlacement.clear();

    if (!PackImageRectangles(images)) return FailCode::FailedToPackImage;
    outputAtlas = CreateOutputImage(images, colorTable, format);
    if (!outputAtlas) return FailCode::FailedToSaveImage;
    imagePlacement.clear();
    return FailCode::Success;
}

std::size_t ImagePacker::OutputBytesPerPixel(int format) {
    if (IsRgb565(format)) return 2;
    if (HoldsPaletteIndices(format)) return 1;
    return 4;
}

// Copies the highest set bit of value - 1 into all lower bits, then adds 1: 5 gives 4, filled to
// 7, then 8. Starting from value - 1 keeps 8 at 8. For 0 and below, the sign bit fills the whole
// word to -1, so the result is 0.
std::int32_t ImagePacker::NextPowerOfTwo(std::int32_t value) {
    std::int32_t k = value - 1;
    k |= k >> 1;
    k |= k >> 2;
    k |= k >> 4;
    k |= k >> 8;
    k |= k >> 16;
    return k + 1;
}

// Shrinks both sides until a trial fails or the size repeats, then restores the width and shrinks
// the height alone. One 60 x 30 block at the origin, no padding, powers of two: the first trial
// gives 64 x 32, the next tries 4 x 2 and fails, the retry at 64 x 32 repeats the size and ends
// the search. With no images every trial succeeds and the result is 0 x 0.
bool ImagePacker::PackImageRectangles(const std::vector<BmpPtr>& images) {
    std::int32_t smallestWidth = std::numeric_limits<std::int32_t>::max();
    std::int32_t smallestHeight = std::numeric_limits<std::int32_t>::max();
    for (const BmpPtr& image : images) {
        smallestWidth = std::min(smallestWidth, image->dataWidth);
        smallestHeight = std::min(smallestHeight, image->dataHeight);
    }

    std::int32_t testWidth = outputWidth;
    std::int32_t testHeight = outputHeight;
    bool shrinkVertical = false;
    for (;;) {
        std::vector<PackRectangle> testImagePlacement;
        if (!TestPackingImages(images, testWidth, testHeight, testImagePlacement)) {
            // Failure before any success means the maximum size is too small. Later failures keep
            // the last good placement and its output size.
            if (imagePlacement.empty()) return false;
            if (shrinkVertical) return true;
            shrinkVertical = true;
            // Undoes the last subtraction and adds room for padding, so the height-only phase
            // starts from a size near the last one that worked.
            testWidth = Plus(testWidth, static_cast<std::int64_t>(smallestWidth) + 2 * padding);
            testHeight = Plus(testHeight, static_cast<std::int64_t>(smallestHeight) + 2 * padding);
            continue;
        }

        imagePlacement = std::move(testImagePlacement);
        testWidth = 0;
        testHeight = 0;
        for (const PackRectangle& placed : imagePlacement) {
            testWidth = std::max(testWidth, placed.x + placed.width);
            testHeight = std::max(testHeight, placed.y + placed.height);
        }
        if (!shrinkVertical) {
            // The padding after the last block separates it from nothing, so it is cut off the
            // atlas.
            testWidth -= padding;
            testHeight -= padding;
        }
        if (requirePow2) {
            testWidth = NextPowerOfTwo(testWidth);
            testHeight = NextPowerOfTwo(testHeight);
        }
        if (requireSquare) {
            testWidth = testHeight = std::max(testWidth, testHeight);
        }
        // The size has stopped changing: the first time this ends the width shrinking, the second
        // time the search.
        if (testWidth == outputWidth && testHeight == outputHeight) {
            if (shrinkVertical) return true;
            shrinkVertical = true;
        }
        outputWidth = testWidth;
        outputHeight = testHeight;
        // The next candidate is smaller by the smallest block's side, and by height alone in the
        // second phase.
        if (!shrinkVertical) testWidth = Minus(testWidth, smallestWidth);
        testHeight = Minus(testHeight, smallestHeight);
    }
}

// Tries one size without touching the members. On false the list is only partly filled, and the
// caller discards it.
bool ImagePacker::TestPackingImages(const std::vector<BmpPtr>& images, std::int32_t testWidth,
                                    std::int32_t testHeight, std::vector<PackRectangle>& testImagePlacement) const {
    ArevaloRectanglePacker packer(testWidth, testHeight);
    testImagePlacement.assign(images.size(), PackRectangle{});
    for (const int index : imageIndexes) {
        const Bmp& image = *images[static_cast<std::size_t>(index)];
        // Padding is added to the right and below, and must fit even at the edge: a block 64 wide
        // with padding 2 needs 66 columns.
        const std::int32_t width = image.dataWidth + padding;
        const std::int32_t height = image.dataHeight + padding;
        PackPoint origin;
        if (!packer.TryPack(width, height, origin)) return false;
        testImagePlacement[static_cast<std::size_t>(index)] = {origin.x, origin.y, width, height};
    }
    return true;
}

std::optional<AtlasInfo> ImagePacker::CreateOutputImage(const std::vector<BmpPtr>& images,
                                                        const std::vector<VasheColor>& colorTable,
                                                        int format) const {
    AtlasInfo atlas;
    atlas.width = outputWidth;
    atlas.height = outputHeight;
    try {
        // The zero fill matters, because transparent pixels and padding are never written later.
        // An allocation that fails becomes nullopt, which PackImage reports as FailedToSaveImage.
        atlas.rawData.assign(static_cast<std::size_t>(outputWidth) * static_cast<std::size_t>(outputHeight) *
                                 OutputBytesPerPixel(format),
                             0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
    atlas.rects.resize(images.size());

    for (const int index : imageIndexes) {
        const Bmp& frame = *images[static_cast<std::size_t>(index)];
        const PackRectangle& placement = imagePlacement[static_cast<std::size_t>(index)];
        if (!DrawFrame(frame, placement, colorTable, format, atlas.rawData)) return std::nullopt;
        // The rectangle covers the block without its padding. Placements count down from the top
        // and texture coordinates up from the bottom: y 16 and height 32 in an atlas of 128 start
        // at (128 - 16 - 32) / 128 = 0.625.
        atlas.rects[static_cast<std::size_t>(index)] = {
            TextureCoordinate(placement.x, outputWidth),
            TextureCoordinate(outputHeight - placement.y - frame.dataHeight, outputHeight),
            TextureCoordinate(frame.dataWidth, outputWidth), TextureCoordinate(frame.dataHeight, outputHeight)};
    }
    return atlas;
}

bool ImagePacker::DrawFrame(const Bmp& frame, const PackRectangle& placement,
                            const std::vector<VasheColor>& colorTable, int format,
                            std::vector<std::uint8_t>& buffer) const {
    // Tested before the data, so an empty block without data counts as drawn instead of failing
    // the atlas.
    if (frame.dataWidth == 0 || frame.dataHeight == 0) return true;
    if (!frame.data) return false;
    // Only the block itself must lie inside; its padding may hang over the edge, as the search can
    // cut it off.
    if (placement.x < 0 || placement.y < 0 || placement.x + frame.dataWidth > outputWidth ||
        placement.y + frame.dataHeight > outputHeight) {
        return false;
    }
    const std::size_t rowLength = static_cast<std::size_t>(outputWidth);
    for (std::int32_t i = 0; i < frame.dataHeight; ++i) {
        // Buffer row 0 is the bottom of the atlas.
        const std::size_t rowStart =
            rowLength * static_cast<std::size_t>(outputHeight - 1 - placement.y - i) + static_cast<std::size_t>(placement.x);
        for (std::int32_t j = 0; j < frame.dataWidth; ++j) {
            const std::uint8_t value = frame.Pixel(j, i);
            // Skipped before the palette lookup, so a palette without entries 254 and 255 still
            // works.
            if (Transparent(value)) continue;
            const std::size_t pixel = rowStart + static_cast<std::size_t>(j);
            if (HoldsPaletteIndices(format)) {
                buffer[pixel] = value;
                continue;
            }
            // One visible pixel without a palette entry fails the whole atlas.
            if (value >= colorTable.size()) return false;
            const VasheColor& color = colorTable[value];
            if (IsRgb565(format)) {
                const auto packed = static_cast<std::uint16_t>((color.r() >> 3) << 11 | (color.g() >> 2) << 5 |
                                                               (color.b() >> 3));
                // Low byte first: r 255, g 128, b 0 packs to 0xFC00 and is stored as 00 FC.
                buffer[2 * pixel] = static_cast<std::uint8_t>(packed & 0xFF);
                buffer[2 * pixel + 1] = static_cast<std::uint8_t>(packed >> 8);
            } else {
                buffer[4 * pixel] = color.r();
                buffer[4 * pixel + 1] = color.g();
                buffer[4 * pixel + 2] = color.b();
                // Drawn pixels are opaque, while skipped ones keep alpha 0 from the zero fill.
                buffer[4 * pixel + 3] = 255;
            }
        }
    }
    return true;
}

}  // namespace quarnel::sprite
