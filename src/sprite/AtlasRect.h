#pragma once

#include "platform/core/Math.h"
#include "sprite/Bmp.h"

#include <cstdint>
#include <map>

namespace quarnel::sprite {

// Where one frame lies in an atlas and how to place it.
struct AtlasRect {
    AtlasRect() = default;
    // height = the block height; offset = centre of the block relative to the
    // centre of the canvas, y downward.
    AtlasRect(const Bmp& frame, platform::Rect uvRect);

    std::int32_t height = 0;
    platform::Vector2 offset;
    // The block in the atlas, texture coordinates 0..1, y from the bottom.
    platform::Rect uvRect;

    friend bool operator==(const AtlasRect&, const AtlasRect&) = default;
};

// Atlas key (animation id * 100 + frame index) to the frame's rectangle, in
// ascending key order, which is also the order the atlas maker adds them.
using AtlasRectTable = std::map<int, AtlasRect>;

}  // namespace quarnel::sprite
