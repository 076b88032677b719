/*
 * Derives a frame's drawing offset from its data size and stored offsets.
 */
#include "sprite/AtlasRect.h"

namespace quarnel::sprite {

// Data width 100, width 80 and data offset 3 give x 13.
AtlasRect::AtlasRect(const Bmp& frame, platform::Rect uvRect)
    : height(frame.dataHeight),
      offset{static_cast<float>(frame.dataWidth - frame.width) * 0.5f + static_cast<float>(frame.dataOffsetX),
             static_cast<float>(frame.dataHeight - frame.height) * 0.5f + static_cast<float>(frame.dataOffsetY)},
      uvRect(uvRect) {}

}  // namespace quarnel::sprite
