#pragma once

#include "platform/core/Math.h"
#include "sprite/Bmp.h"
#include "sprite/ERolePart.h"
#include "sprite/VasheColor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace quarnel::platform {
class Texture2D;
}

namespace quarnel::sprite {

class RawImageTarget;

// Pose ids of the actions to load; absent loads every animation.
using ActionFilter = std::optional<std::vector<int>>;
// Atlas key (animation id * 100 + frame index) to the frame's rectangle.
using AtlasRectMap = std::unordered_map<int, platform::Rect>;

// A palette sprite: one 256-entry palette shared by up to 80 animations of
// frames of 8-bit palette indices. Values 0, 254 and 255 are transparent
// when drawn onto a texture.
class Jmp {
public:
    static constexpr int JMP_HEADER_SIZE = 14;
    static constexpr int BMP_HEADER_SIZE = 40;
    // The largest RGB buffer Draw and GetRawData make: its pixels reach
    // scripts as one byte string, which holds less than 2 GiB.
    static constexpr std::size_t MAX_RASTER_BYTES = 0x7FFFFFFF;

    Jmp() = default;
    // Reads a JMP blob; jxtData holds the frame count of every animation id.
    // Throws FormatError when an integer field lies past the end of the blob.
    Jmp(std::uint16_t picId, ERolePart rolePart, std::span<const std::uint8_t> jmpData,
        std::span<const std::uint8_t> jxtData, const ActionFilter& actions);
    // Builds a sprite from frames stacked vertically in an image (frame 0 at
    // the top); frame k becomes animation k. Throws ArgumentError for a
    // negative bmpCount that divides the image height.
    Jmp(ERolePart rolePart, const platform::Texture2D& texture, int bmpCount);

    BmpPtr GetBmp(int animationId, int frameIndex) const;
    int GetAnimationFrameCount(int animationId) const;
    int GetAnimationFrameHeight(int animationId) const;
    static int GetPoseDirCount(int pose);
    static int GetAnimationMirrorId(int animationId, bool reverse);

    // Composes layer sprites (later ones drawn over earlier ones) into a new
    // sprite; null when every entry is null.
    static std::shared_ptr<Jmp> Combine(std::span<const std::shared_ptr<Jmp>> jmps);
    // Merges one layer into combinedJmp; false only when newJmp is null.
    // Throws ArgumentError for a layer without animations and for a shadow
    // merged too early or without frame 0 of animation 0.
    static bool Combine(Jmp& combinedJmp, const Jmp* newJmp, bool isFirstJmp);
    static bool IsCapeOnBottom(int picId, int animationId, int animationFrame);

    // Renders a frame into an RGB 8-8-8 texture of width x height (rows from
    // the bottom), optionally over a frame of a shadow sprite. Throws
    // ArgumentError, before making the buffer, for a texture of other sides.
    bool Draw(platform::Texture2D& texture, const std::vector<VasheColor>& colorTable, int animationId,
              int frameIndex);
    bool Draw(platform::Texture2D& texture, const std::vector<VasheColor>& colorTable, int animationId,
              int frameIndex, const Jmp* shadowJmp, int shadowDirection, int shadowOffset);
    // Shows a frame of an already packed atlas on a raw-image widget.
    bool Draw(RawImageTarget& rawImage, const AtlasRectMap& atlasRects, int animationId, int frameIndex,
              float offsetX, float offsetY) const;
    // RGB 8-8-8 picture of a frame (frame width per row, bottom row first)
    // with pure green outside the block. The span is rawData itself, which
    // the next call overwrites; nullopt when there is no such frame. Throws
    // ArgumentError, before making the buffer, beyond MAX_RASTER_BYTES.
    std::optional<std::span<const std::uint8_t>> GetRawData(const std::vector<VasheColor>& colorTable,
                                                            int animationId, int frameIndex);

    // Empty when the sprite has no palette.
    std::vector<VasheColor> colorTable;
    std::optional<AnimationTable> bmps;
    std::vector<std::uint8_t> rawData;
    std::uint16_t picId = 0;
    ERolePart rolePart = ERolePart::None;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

using JmpPtr = std::shared_ptr<Jmp>;

}  // namespace quarnel::sprite
