#pragma once

#include "platform/scene/Component.h"

namespace quarnel::platform {

// Clips the drawing and the pointer hits of everything below it to its own
// rectangle (the bounding box of its corners on screen); scroll views put it
// on their viewport.
class RectMask2D : public ComponentOf<RectMask2D> {
public:
    static constexpr std::string_view kTypeName = "RectMask2D";
};

}  // namespace quarnel::platform
