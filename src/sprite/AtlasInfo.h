#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace quarnel::sprite {

// A packed atlas: its pixel bytes (bottom row first, in the requested
// format) and one texture-coordinate rectangle per input frame, in input order.
struct AtlasInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rawData;
    std::vector<platform::Rect> rects;
};

}  // namespace quarnel::sprite
