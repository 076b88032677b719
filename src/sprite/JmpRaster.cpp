// Turning frames into pixels: texture, atlas widget and raw RGB buffer.
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"
#include "sprite/Jmp.h"
#include "sprite/RawImageTarget.h"

#include <algorithm>
#include <string>

namespace quarnel::sprite {
namespace {

// Pixels with these three palette indices are skipped by the texture Draw; GetRawData does not ask
// this and writes their palette colour.
bool IsTransparent(std::uint8_t value) { return value == 0 || value == 254 || value == 255; }

// Pixels are single bytes, so once the table has 256 entries any pixel value can index it without
// a further check.
void RequireFullPalette(const std::vector<VasheColor>& colorTable) {
    if (colorTable.size() < VasheColor::COLOR_TABLE_SIZE) {
        throw platform::ArgumentError("colour table has " + std::to_string(colorTable.size()) +
                                      " entries, 256 needed");
    }
}

// A side of zero or less gives no area, and each side is widened before the multiplication so that
// the product is not formed in 32 bits.
std::size_t Area(std::int32_t w, std::int32_t h) {
    return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0;
}

// Bytes of an RGB picture of w x h; the sizes are declared by the sprite's
// file, so they are checked before anything that large is made.
std::size_t RgbBytes(std::int32_t w, std::int32_t h) {
    const std::size_t area = Area(w, h);
    // Comparing with a third of the limit settles the question before area is tripled, so the
    // multiplication below cannot wrap.
    if (area > Jmp::MAX_RASTER_BYTES / 3) {
        throw platform::ArgumentError("a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                                      " pixels is larger than a raster buffer holds (" +
                                      std::to_string(Jmp::MAX_RASTER_BYTES) + " bytes)");
    }
    return area * 3;
}

void RequireSides(const platform::Texture2D& texture, std::int32_t width, std::int32_t height) {
    if (texture.width() != width || texture.height() != height) {
        throw platform::ArgumentError("the texture is " + std::to_string(texture.width()) + " x " +
                                      std::to_string(texture.height()) + ", the sprite " + std::to_string(width) +
                                      " x " + std::to_string(height));
    }
}

void PutColour(std::vector<std::uint8_t>& buffer, std::int64_t pixel, const VasheColor& colour) {
    // The index counts RGB triples, not bytes. It is signed because a shadow reaching past the
    // frame's edge can push it below zero; such pixels are dropped.
    if (pixel < 0 || static_cast<std::size_t>(pixel) >= buffer.size() / 3) return;
    std::copy(colour.data.begin(), colour.data.end(), buffer.begin() + pixel * 3);
}

}  // namespace

bool Jmp::Draw(platform::Texture2D& texture, const std::vector<VasheColor>& colorTable, int animationId,
               int frameIndex) {
    return Draw(texture, colorTable, animationId, frameIndex, nullptr, 0, 0);
}

// Composes the picture in rawData, then hands it to the texture. The shadow goes first so that the
// frame's pixels cover it, and whatever neither covers stays black from the zero fill. A missing
// or empty frame returns false before the texture is touched.
bool Jmp::Draw(platform::Texture2D& texture, const std::vector<VasheColor>& colorTable, int animationId,
               int frameIndex, const Jmp* shadowJmp, int shadowDirection, int shadowOffset) {
    const BmpPtr frame = GetBmp(animationId, frameIndex);
    if (!frame || frame->width == 0 || frame->height == 0) return false;
    RequireFullPalette(colorTable);
    RequireSides(texture, width, height);
    rawData.assign(RgbBytes(width, height), 0);

    const BmpPtr shadow = shadowJmp ? shadowJmp->GetBmp(shadowDirection, 0) : nullptr;
    if (shadow) {
        RequireFullPalette(shadowJmp->colorTable);
        // Centres the shadow picture on the frame, then adds the offset of its pixel block: frame
        // width 100, shadow width 60 and dataOffsetX 5 give gx = 5 + 20 = 25. gy is counted from
        // the top, so a larger shadowOffset moves the shadow down.
        const std::int64_t gx = shadow->dataOffsetX + (frame->width - shadow->width) / 2;
        const std::int64_t gy = shadowOffset + shadow->dataOffsetY + (frame->height - shadow->height) / 2;
        for (std::int32_t i = 0; i < shadow->dataHeight; ++i) {
            for (std::int32_t j = 0; j < shadow->dataWidth; ++j) {
                const std::uint8_t v = shadow->Pixel(j, i);
                if (IsTransparent(v)) continue;
                // Block rows run from the top and buffer rows from the bottom, hence the reversal:
                // with height 50 and gy 10, block row 0 lands in buffer row 39.
                PutColour(rawData, std::int64_t{frame->width} * (frame->height - 1 - gy - i) + gx + j,
                          shadowJmp->colorTable[v]);
            }
        }
    }
    for (std::int32_t i = 0; i < frame->dataHeight; ++i) {
        for (std::int32_t j = 0; j < frame->dataWidth; ++j) {
            const std::uint8_t v = frame->Pixel(j, i);
            if (IsTransparent(v)) continue;
            PutColour(rawData,
                      std::int64_t{frame->dataOffsetX} + j +
                          std::int64_t{frame->width} * (frame->height - 1 - frame->dataOffsetY - i),
                      colorTable[v]);
        }
    }
    texture.LoadRawTextureData(rawData);
    texture.Apply();
    return true;
}

bool Jmp::Draw(RawImageTarget& rawImage, const AtlasRectMap& atlasRects, int animationId, int frameIndex,
               float offsetX, float offsetY) const {
    const BmpPtr frame = GetBmp(animationId, frameIndex);
    // Atlas keys join animation and frame in one number: animation 4, frame 2 is looked up as 402.
    const auto found = atlasRects.find(animationId * 100 + frameIndex);
    const bool shown = found != atlasRects.end() && frame && frame->width != 0 && frame->height != 0;
    if (shown) {
        rawImage.SetUvRect(found->second);
        rawImage.SetNativeSize();
        // The position is the distance from the sprite's centre to the centre of the pixel block,
        // with y pointing up. For width 100, dataWidth 40 and dataOffsetX 10, the block's centre
        // is at 30 and the sprite's at 50, so x = 10 - 30 = -20.
        const float x = static_cast<float>(frame->dataOffsetX) -
                        static_cast<float>(width - frame->dataWidth) * 0.5f + offsetX;
        const float y = static_cast<float>(height - frame->dataHeight) * 0.5f -
                        static_cast<float>(frame->dataOffsetY) + offsetY;
        rawImage.SetAnchoredPosition({x, y});
    }
    rawImage.SetEnabled(shown);
    return shown;
}

// Writes the frame as tightly packed RGB, bottom row first, with green around the pixel block. The
// returned span looks into rawData, so a later call here or to the texture Draw overwrites or
// invalidates it.
std::optional<std::span<const std::uint8_t>> Jmp::GetRawData(const std::vector<VasheColor>& colorTable,
                                                             int animationId, int frameIndex) {
    const BmpPtr frame = GetBmp(animationId, frameIndex);
    if (!frame || frame->width == 0 || frame->height == 0) return std::nullopt;
    RequireFullPalette(colorTable);
    const Bmp& f = *frame;
    const std::size_t needed = std::max(RgbBytes(width, height), RgbBytes(f.width, f.height));
    // The buffer is only enlarged here, so the span can be longer than the frame; just the first
    // width * height * 3 bytes of the frame belong to this call.
    if (rawData.size() < needed) rawData.resize(needed);

    static constexpr std::uint8_t GREEN[3] = {0, 255, 0};
    std::uint8_t* out = rawData.data();
    for (std::int32_t r = 0; r < f.height; ++r) {
        const std::int32_t blockRow = f.height - 1 - r - f.dataOffsetY;
        // Keeps blockRow within the block. With height 50, dataOffsetY 10 and dataHeight 20, rows
        // 20 to 39 are inside: row 39 reads block row 0 and row 20 reads block row 19.
        const bool rowOutside = r >= f.height - f.dataOffsetY || r < f.height - f.dataOffsetY - f.dataHeight;
        for (std::int32_t c = 0; c < f.width; ++c, out += 3) {
            if (rowOutside || c < f.dataOffsetX || c >= f.dataOffsetX + f.dataWidth) {
                std::copy(GREEN, GREEN + 3, out);
            } else {
                const auto& colour = colorTable[f.Pixel(c - f.dataOffsetX, blockRow)].data;
                std::copy(colour.begin(), colour.end(), out);
            }
        }
    }
    return std::span<const std::uint8_t>(rawData);
}

}  // namespace quarnel::sprite
