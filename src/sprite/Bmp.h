#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quarnel::sprite {

// One frame: a canvas with a block of 8-bit palette indices placed in it.
// The block pixel at column x, row y (top row 0) is data[y * dataWidth + x]
// and lies at canvas column dataOffsetX + x, row dataOffsetY + y. A block
// whose data is shorter than dataWidth * dataHeight reads 0 for the rest.
struct Bmp {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t dataOffsetX = 0;
    std::int32_t dataOffsetY = 0;
    std::int32_t dataWidth = 0;
    std::int32_t dataHeight = 0;
    std::optional<std::vector<std::uint8_t>> data;

    // Block pixel (x, y), 0 where the stored bytes end.
    std::uint8_t Pixel(std::int32_t x, std::int32_t y) const {
        if (!data) return 0;
        auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(dataWidth) + static_cast<std::size_t>(x);
        return index < data->size() ? (*data)[index] : 0;
    }
};

using BmpPtr = std::shared_ptr<Bmp>;
// The frames of one animation; a null entry is a frame that was not loaded.
using AnimationFrames = std::vector<BmpPtr>;
// One animation slot; empty when the animation has no frames.
using AnimationSlot = std::optional<AnimationFrames>;
using AnimationTable = std::vector<AnimationSlot>;

}  // namespace quarnel::sprite
