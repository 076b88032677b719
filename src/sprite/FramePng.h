#pragma once

#include "sprite/Jmp.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace quarnel::sprite {

// One frame of a sprite as PNG bytes: RGB, top row first, pure green outside
// the frame's block (the picture GetRawData makes, turned upright).
class FramePng {
public:
    // stb's PNG writer keeps its buffer sizes in int and grows its deflate
    // output by doubling, which stays inside int while the filtered picture
    // (3 bytes a pixel and a filter byte a row) takes at most a quarter of it.
    static constexpr std::int64_t MAX_FILTERED_BYTES = std::numeric_limits<int>::max() / 4;

    // nullopt when the sprite has no such frame. The sides come from the
    // sprite's file: a frame with a negative side or one past
    // MAX_FILTERED_BYTES, or a canvas no raster buffer holds, is refused with
    // ArgumentError before any buffer is made. Throws IoError when the writer fails.
    static std::optional<std::vector<std::uint8_t>> Encode(Jmp& jmp, int animationId, int frameIndex);
};

}  // namespace quarnel::sprite
